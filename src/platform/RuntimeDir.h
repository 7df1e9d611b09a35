#pragma once
#include <string>

namespace rendo {

//! The folder where processes of this machine meet: lock files of the named mutexes and the sockets
//! of caller windows. `RENDO_RUNTIME_DIR`, else `XDG_RUNTIME_DIR`, else /tmp (an empty variable
//! counts as unset). The folder is not created here.
std::string RuntimeDir();

}  // namespace rendo
