#pragma once

#include "SessionContext.h"

namespace rendo {

//! The name the data selection is started by.
inline constexpr const char* kDataSelectionScreen = "QnDataSenkaku";
//! The host query that asks how many processing windows besides the menu are open.
inline constexpr int kHostQueryOpenProcesses = 1;

//! Registers the data selection as a processing screen under kDataSelectionScreen, and the data
//! place manager its "設定" starts under kDataPlaceManager; both work in `ctx`, which must outlive
//! the registration.
void RegisterDataSelectionScreen(TSessionContext& ctx);

}  // namespace rendo
