#pragma once
#include <optional>

#include "NamedMutex.h"

namespace rendo {

//! Held by the running accounting product, by its tool program, and by this program.
inline constexpr const char* kAccountingMutex = "VELMOSA000";
inline constexpr const char* kAccountingToolsMutex = "VELMOSA_TOOLS";
inline constexpr const char* kRendoMutex = "ROMEDA_RENDO";

//! The checks before anything else starts: the program must not run beside the accounting product,
//! its tool program or another copy of itself. Returns this program's mutex, to be held until the
//! process ends; or nothing after an information box saying which one runs. Throws
//! std::system_error when the runtime folder cannot hold the mutex.
std::optional<NamedMutex> CheckSingleInstance();

//! CheckSingleInstance for a program's entry: a runtime folder that cannot hold the mutex is said
//! in an error box as well. Returns the mutex to hold, or nothing when the program must end;
//! `failed` then tells whether the check itself failed rather than another program running.
std::optional<NamedMutex> TakeSingleInstance(bool& failed);

}  // namespace rendo
