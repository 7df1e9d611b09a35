#pragma once
#include <string>

namespace rendo {

// The folders and names that the system gives a program. Each returns empty text when the system
// gives none, so the caller can apply its own fallback.

//! Machine-wide application data: $RENDO_COMMON_APPDATA when set (an empty value gives none),
//! otherwise /var/lib.
std::string CommonAppDataFolder();
//! The user's application data: $XDG_DATA_HOME, otherwise ~/.local/share.
std::string UserAppDataFolder();
//! The user's documents: $RENDO_DOCUMENTS when set and not empty, otherwise the XDG documents folder
//! ($XDG_DOCUMENTS_DIR or the user-dirs.dirs entry), otherwise the home folder.
std::string DocumentsFolder();
//! The user's desktop: the XDG desktop folder, otherwise the home folder.
std::string DesktopFolder();
//! The user's home folder ($HOME, else the password database).
std::string HomeFolder();
//! The value of the environment variable TEMP, as it stands.
std::string TempVariable();
//! The system folder: the root folder.
std::string SystemFolder();
//! The computer's host name.
std::string ComputerName();
//! The name of the user the program runs as.
std::string LoginUserName();
//! The full path of the running program file.
std::string ProgramFilePath();
//! The same, or `argv0` made absolute when the running program cannot be read.
std::string ProgramFilePath(const char* argv0);

}  // namespace rendo
