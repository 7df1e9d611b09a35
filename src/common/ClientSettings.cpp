/*
 * Reads and writes each connection kind's database server settings in the client settings file,
 * and reads the default login from rendo.ini. The writers mark the file private first, buffer
 * their changes and write them out with UpdateFile. The reader tolerates a file with bad encoding
 * and bounds its time limits. Every section name comes from ClientSettingsSection, so a read and a
 * save for the same DataPlaceMode meet in one section.
 */
#include "ClientSettings.h"

#include <memory>

#include "ConnectionSettings.h"
#include "Cp932.h"
#include "Folders.h"
#include "IniFile.h"
#include "SharedSettings.h"
#include "TextRoutines.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

// Gives the YES/NO spelling that the reader compares against exactly.
const char* Flag(bool on) { return on ? "YES" : "NO"; }

}  // namespace

// Any mode other than 1 or 2, negative ones included, falls back to LOCAL.
const char* ClientSettingsSection(int dataPlaceMode) {
    switch (dataPlaceMode) {
        case 1: return "SERVER";
        case 2: return "SBC";
        default: return "LOCAL";
    }
}

bool WriteDefaultClientSettings(TConnectionSettings& cs) {
    try {
        IniFile ini(WorkFolders().ClientSettingsFile, IniFile::Mode::Buffered);
        ini.KeepPrivate();
        // Clears the caller's server name for the local kind, which is why cs is not const.
        if (cs.DataPlaceMode == 0) cs.ServerName.clear();
        // Only LOCAL gets this computer's values. SERVER gets an empty host and NO flags but
        // shares the login. Any exception gives false.
        ini.EraseSection("DATABASE");
        ini.EraseSection("MAINFORM");
        ini.WriteString("APPLICATION", "TOP", "0");
        ini.WriteString("APPLICATION", "LEFT", "0");
        ini.WriteString("APPLICATION", "WIDTH", "1024");
        ini.WriteString("APPLICATION", "HEIGHT", "738");
        ini.WriteString("APPLICATION", "CONNECT", "0");
        ini.WriteString("LOCAL", "HOSTNAME", cs.ServerName);
        ini.WriteString("LOCAL", "GOGLOBAL", Flag(cs.GoGlobal));
        ini.WriteString("LOCAL", "GROUP", Flag(cs.UseGroup));
        ini.WriteString("LOCAL", "SYSDIR", cs.SysDir);
        ini.WriteString("LOCAL", "USER", cs.DbUser);
        ini.WriteString("LOCAL", "PASSWORD", cs.DbPassword);
        ini.WriteString("SERVER", "HOSTNAME", "");
        ini.WriteString("SERVER", "GOGLOBAL", "NO");
        ini.WriteString("SERVER", "GROUP", "NO");
        ini.WriteString("SERVER", "SYSDIR", "");
        ini.WriteString("SERVER", "USER", cs.DbUser);
        ini.WriteString("SERVER", "PASSWORD", cs.DbPassword);
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadClientSettings(int dataPlaceMode, TConnectionSettings& cs, const TSharedSettings& shared) {
    const char* section = ClientSettingsSection(dataPlaceMode);
    auto read = [&](const IniFile* ini, const char* key, const std::string& def) {
        return ini ? ini->ReadString(section, key, def) : def;
    };
    std::unique_ptr<IniFile> ini;
    // Only an encoding error is absorbed here; any other exception from opening the file reaches
    // the caller.
    try {
        ini = std::make_unique<IniFile>(WorkFolders().ClientSettingsFile);
    } catch (const EncodingError&) {
        // A damaged file reads as an empty one: the dialog then shows the defaults to save over it.
    }
    cs.ServerName = read(ini.get(), "HOSTNAME", "");
    cs.GoGlobal = read(ini.get(), "GOGLOBAL", "NO") == "YES";
    // Paths keep their letter case here: unlike the accounting product's platform, ours tells
    // "/Data" from "/data".
    cs.SysDir = NormalisePath(read(ini.get(), "SYSDIR", ""));
    cs.DbUser = UpperAscii(read(ini.get(), "USER", shared.DefaultDbUser));
    cs.DbPassword = LowerAscii(read(ini.get(), "PASSWORD", shared.DefaultDbPassword));
    cs.UseGroup = false;
    // Our own keys beside the shared ones; a missing or unusable value keeps the default.
    const TConnectionSettings defaults;
    // A value outside 0 to 3600 keeps the default, so 7200 and -1 both read as the default.
    auto seconds = [&](const char* key, int32_t def) {
        const int32_t value = ini ? ini->ReadInteger(section, key, def) : def;
        return value >= 0 && value <= 3600 ? value : def;
    };
    cs.ConnectTimeout = seconds("CONNECTTIMEOUT", defaults.ConnectTimeout);
    cs.ReplyTimeout = seconds("REPLYTIMEOUT", defaults.ReplyTimeout);
    // Returns true on every path.
    return true;
}

void SaveClientSettings(const TConnectionSettings& cs) {
    const char* section = ClientSettingsSection(cs.DataPlaceMode);
    // Unlike WriteDefaultClientSettings, this catches nothing.
    IniFile ini(WorkFolders().ClientSettingsFile, IniFile::Mode::Buffered);
    ini.KeepPrivate();
    ini.WriteString(section, "HOSTNAME", cs.ServerName);
    ini.WriteString(section, "GOGLOBAL", Flag(cs.GoGlobal));
    ini.WriteString(section, "GROUP", Flag(cs.UseGroup));
    ini.WriteString(section, "SYSDIR", cs.SysDir);
    ini.WriteString(section, "USER", cs.DbUser);
    ini.WriteString(section, "PASSWORD", cs.DbPassword);
    ini.UpdateFile();
}

void ReadDefaultLogin(const std::string& programDir, TSharedSettings& shared) {
    // These values become the defaults ReadClientSettings uses when a section has no USER or
    // PASSWORD key.
    IniFile ini(IncludeTrailingBackslash(programDir) + "rendo.ini");
    shared.DefaultDbUser = ini.ReadString("DefaultLogin", "User", "");
    shared.DefaultDbPassword = ini.ReadString("DefaultLogin", "Password", "");
}

}  // namespace rendo
