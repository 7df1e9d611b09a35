#pragma once
#include <string>

#include "ConnectionSettings.h"
#include "SharedSettings.h"

namespace rendo {

// The client settings file (Zaimu/AppName + ".ini" in the data folder) holds, per connection kind,
// the database server settings of this computer in the sections LOCAL (0), SERVER (1) and SBC (2).
// It is shared with the accounting product, whose own programs read and write the same keys.
// It holds the database login's password, so every writer leaves it readable by its owner only.

//! The section of a connection kind: "LOCAL", "SERVER" or "SBC".
const char* ClientSettingsSection(int dataPlaceMode);

//! Writes a fresh client settings file from the connection settings. False when it cannot be written.
bool WriteDefaultClientSettings(TConnectionSettings& cs);

//! Reads the section of a connection kind into the connection settings; a missing file or key gives
//! the defaults. The user name is upper-cased and the password lower-cased. The program's own keys
//! CONNECTTIMEOUT and REPLYTIMEOUT give a server's time limits in seconds (0: none).
bool ReadClientSettings(int dataPlaceMode, TConnectionSettings& cs, const TSharedSettings& shared);

//! Writes the connection settings into the section of the current DataPlaceMode. Throws
//! std::runtime_error when the file cannot be written.
void SaveClientSettings(const TConnectionSettings& cs);

//! Reads the default database login from "rendo.ini" in `programDir` into the shared settings
//! (section DefaultLogin, keys User and Password). A missing file or key leaves that value empty.
void ReadDefaultLogin(const std::string& programDir, TSharedSettings& shared);

}  // namespace rendo
