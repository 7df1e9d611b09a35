#pragma once
#include <string>

namespace rendo {

//! The folder where processes of this machine meet: lock files of the named mutexes and the sockets
//! of caller windows. `RENDO_RUNTIME_DIR`, else `XDG_RUNTIME_DIR` (an empty variable counts as
//! unset; neither folder is created here), else this user's own folder PrivateRuntimeDir("/tmp").
//! Throws std::system_error when that folder cannot be made or cannot be trusted.
std::string RuntimeDir();

//! The folder "rendo-<uid>" of the effective user below `base`, made with mode 0700 when it is
//! missing. It is used only when it is a folder itself (not a link), owned by this user and closed
//! to everyone else; otherwise another user could hold or plant the lock files in it. Throws
//! std::system_error naming the folder.
std::string PrivateRuntimeDir(const std::string& base);

}  // namespace rendo
