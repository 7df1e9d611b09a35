/*
 * Sets up the process's work folders and connection settings at start-up. InitFolders derives the
 * folders from the program path and AppInfo into the WorkFolders() record and puts machine and
 * default login values into `cs`. It then creates the folders and makes sure the client settings
 * file exists with a LOCAL section. Finally it overwrites `cs` from that section. cs.DataPlaceMode
 * is read, so it must be set before the call.
 */
#include "WorkFolders.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "AppInfo.h"
#include "ClientSettings.h"
#include "ConnectionSettings.h"
#include "Folders.h"
#include "IniFile.h"
#include "SharedSettings.h"
#include "SpecialFolders.h"
#include "TextRoutines.h"

namespace rendo {
namespace {

// Only the first "%s" is replaced.
std::string FillName(const char* text, const std::string& name) {
    std::string out = text;
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, name);
    return out;
}

std::string Below(const std::string& folder, const std::string& name) {
    return IncludeTrailingBackslash(folder) + name;
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

bool SectionIsBlank(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!IsBlank(line)) return false;
    return true;
}

}  // namespace

TWorkFolders& WorkFolders() {
    static TWorkFolders folders;
    return folders;
}

void InitFolders(const std::string& programFile, TConnectionSettings& cs, TSharedSettings& shared) {
    TWorkFolders& wf = WorkFolders();
    const TAppInfoRec& info = AppInfo();
    const std::string homeDir = NormalisePath(info.Zaimu.HomeDir);

    shared.ApplicationName.clear();

    shared.WindowsUserName = LoginUserName();
    cs.PcName = ComputerName();
    if (cs.PcName.empty()) cs.PcName = "PCNAME-ERROR";
    // Mode 2 uses the logon user name in place of the computer name.
    if (cs.DataPlaceMode == 2) cs.PcName = shared.WindowsUserName.empty() ? "ANONYMOUS" : shared.WindowsUserName;

    wf.ProgramDir = ExtractFileDir(programFile);
    // The product folder is the program folder's parent: "/opt/p/bin/app" gives "/opt/p/bin", then
    // "/opt/p", and the print folder "/opt/p/print".
    wf.ProductDir = ExtractFileDir(wf.ProgramDir);
    wf.PrintDir = Below(wf.ProductDir, "print");
    wf.HelpDir = Below(wf.ProductDir, "help");
    wf.SqlDir = Below(wf.ProductDir, "sql");

    const std::string commonData = GetAppDataFolder(true);
    if (commonData.empty())
        throw EInitFoldersError(FillName(
            "アプリケーションの初期化に失敗しました。\r%sを終了します。\rデータフォルダの取得に失敗しました。",
            shared.ApplicationName));
    // An empty HomeDir gives the common folder itself once the trailing "/" is removed.
    wf.DataDir = ExcludeTrailingBackslash(Below(commonData, homeDir));
    wf.IniDir = Below(wf.DataDir, "ini");
    cs.LogDir = Below(wf.DataDir, "log");
    wf.WorkDir = Below(wf.DataDir, "temp");

    wf.SystemTempDir = GetTempFolder("");
    wf.SystemDir = GetSystemFolder();
    wf.DocDataDir = ExcludeTrailingBackslash(Below(GetDocumentsFolder(), homeDir));
    wf.EChoboDir = Below(wf.SystemTempDir, NormalisePath(info.EChobo.DataDir));

    wf.DefaultSysDir = Below(wf.DataDir, "data");
    // ReadDefaultLogin runs first because its default database login fills `cs`, and `cs` is what
    // WriteDefaultClientSettings receives when the file has to be created.
    ReadDefaultLogin(wf.ProgramDir, shared);
    cs.SysDir = wf.DefaultSysDir;
    cs.SelectedDataPath.clear();
    cs.ServerName = cs.PcName;
    cs.DbUser = shared.DefaultDbUser;
    cs.DbPassword = shared.DefaultDbPassword;

    // Results are not checked here, though EnsureFolder can still throw on unexpected file-system
    // errors.
    EnsureFolder(wf.IniDir);
    EnsureFolder(cs.LogDir);
    EnsureFolder(wf.WorkDir);
    EnsureFolder(wf.DocDataDir);

    wf.ClientSettingsFile = Below(wf.DataDir, info.Zaimu.AppName + ".ini");

    const std::string notSetUp =
        FillName("アプリケーションの初期設定がおこなわれていないため\r%sを終了します。", shared.ApplicationName);
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(wf.ClientSettingsFile, ec);
    if (!exists && !WriteDefaultClientSettings(cs)) throw EInitFoldersError(notSetUp);
    IniFile ini(wf.ClientSettingsFile);
    // A LOCAL section that yields no non-blank line is rewritten and the file reopened, so the
    // reads below see the new values.
    if (SectionIsBlank(ini.ReadSectionValues("LOCAL"))) {
        if (!WriteDefaultClientSettings(cs)) throw EInitFoldersError(notSetUp);
        ini = IniFile(wf.ClientSettingsFile);
    }

    // Every key defaults to empty text, so an absent key clears the default set above.
    auto value = [&](const char* key) { return ini.ReadString("LOCAL", key, ""); };
    cs.ServerName = value("HOSTNAME");
    cs.GoGlobal = UpperAscii(value("GOGLOBAL")) == "YES";
    cs.UseGroup = UpperAscii(value("GROUP")) == "YES";
    cs.SysDir = NormalisePath(value("SYSDIR"));
    cs.DbUser = UpperAscii(value("USER"));
    cs.DbPassword = LowerAscii(value("PASSWORD"));

    // Local data (mode 0) drops the server name and the server-based flag, and takes group 10000.
    if (cs.DataPlaceMode == 0) {
        cs.ServerName.clear();
        cs.GoGlobal = false;
        cs.GroupId = 10000;
    }
}

}  // namespace rendo
