/*
 * Keeps one process-wide application information record, filled from the AppInfo.ini beside the
 * program. ReadAppInfo is the only reader, and its result code tells a missing file, a missing
 * edition value and an unreadable file apart. When the edition value is missing, the record is
 * replaced by built-in values. The database file name helpers and OemModeOf read the record
 * afterwards, and the helpers fall back to fixed names where fields are empty.
 */
#include "AppInfo.h"

#include <filesystem>
#include <system_error>

#include "AtomicFile.h"
#include "Folders.h"
#include "IniFile.h"

namespace rendo {

// A function-local static, built on the first call with C++ thread-safe initialisation, so every
// caller shares the same record.
TAppInfoRec& AppInfo() {
    static TAppInfoRec rec;
    return rec;
}

// A file that has the edition value but no DataDefFile key leaves this field empty, so the
// fallback repeats the built-in default.
std::string SystemDatabaseFileName() {
    const std::string& name = AppInfo().Zaimu.DataDefFile;
    return name.empty() ? std::string("rwaccdef.fdb") : name;
}

std::string CompanyDatabaseFileName() {
    const std::string& name = AppInfo().Zaimu.DataFile;
    return name.empty() ? std::string("rwacc.fdb") : name;
}

// Overwrites every field, including any already read. The version differences become zero and the
// data list count 120, the same values ReadAppInfo uses for missing integer keys.
void SetAppInfoDefaults(TAppInfoRec& rec) {
    // The maker's identity is not shown by this program; the values only need to be well formed.
    rec.Application.OEM = "-";
    rec.Application.Since = "2009-2016";
    rec.Application.RegKey = "\\SOFTWARE\\ORVANE";
    rec.Application.Qel = "ＱｅＬキーステーション";
    rec.Application.QelAlias = "ＱｅＬ";
    rec.Application.VerMajorDiff = 0;
    rec.Application.VerMinorDiff = 0;
    rec.Application.VerRevDiff = 0;
    rec.Application.VerTest = "";
    rec.Application.WebMeruloServer = "merulo.orvane.example";
    rec.Company.Name = "株式会社オルヴェイン";
    rec.Company.ZipCode = "100-0000";
    rec.Company.Addr = "東京都千代田区丸の内0-0-0";
    rec.Company.TEL = "03-0000-0000";
    rec.Company.FAX = "03-0000-0001";
    rec.Company.Mail = "support@orvane.example";
    rec.Company.URL = "https://www.orvane.example/";
    rec.Zaimu.AppName = "rwzaimu";
    rec.Zaimu.AppTitle = "テッサー財務";
    rec.Zaimu.AppTitle_CL = "顧問先版";
    rec.Zaimu.RegKey = "TESSORZAIMU";
    rec.Zaimu.HomeDir = "orvane\\tessorzaimu";
    rec.Zaimu.ShareDir = "tessorzaimu";
    rec.Zaimu.ServerDir = "\\tessorzaimu\\data";
    rec.Zaimu.ServerTempDir = "\\tessorzaimu\\temp";
    rec.Zaimu.DataDefFile = "rwaccdef.fdb";
    rec.Zaimu.DataFile = "rwacc.fdb";
    rec.Zaimu.DataBackupFile = "rwacc.fbk";
    rec.Zaimu.DataInitFile = "acc%d.gbk";
    rec.Zaimu.DataIniFile = "rwacc.ini";
    rec.Zaimu.DataListCnt = 120;
    rec.EChobo.AppTitle = "電子帳簿";
    rec.EChobo.DataDir = "vrqview";
    rec.EChobo.WriteDirFmt = "vrq%.2dcd";
    rec.Merulo.AppTitle = "経営メルロ";
    rec.Merulo.RegKey = "MERULO";
    rec.Merulo.HomeDir = "orvane\\tessorzaimu";
    rec.Devudide.AppTitle = "テッサー現金出納帳";
    rec.Devudide.RegKey = "DEVUDIDE";
    rec.Devudide.DataDir = "cb_data";
    rec.Devudide.DataBackupFile = "rwcashbook.fbk";
    rec.Menu.DataCon = "データ通信";
    rec.Menu.DataCon01 = "データ送信";
    rec.Menu.DataCon02 = "データ受信";
    rec.Menu.DataCon03 = "通信設定";
    rec.Menu.DataConQel01 = "ＱｅＬ保存";
    rec.Menu.DataConQel02 = "ＱｅＬ復元";
}

int ReadAppInfo(const std::string& programFile, TAppInfoRec& rec) {
    const std::string path = IncludeTrailingBackslash(ExtractFileDir(programFile)) + "AppInfo.ini";
    std::error_code ec;
    // An error from either filesystem query counts as no file, and a directory of that name also
    // counts as missing.
    if (!std::filesystem::exists(path, ec) || std::filesystem::is_directory(path, ec)) return 0;
    try {
        // A file that exists but cannot be read must not pass for one without an edition value.
        std::string bytes;
        // The whole file is read only to prove it can be read; the IniFile does the parsing.
        if (!ReadWholeFile(path, bytes)) return -10;
        IniFile ini(path);
        auto text = [&](const char* section, const char* key) { return ini.ReadString(section, key, ""); };

        rec.Application.OEM = text("Application", "OEM");
        // The edition value is read first. Without it the record is reset to the built-in
        // defaults, and nothing else from the file is used.
        if (rec.Application.OEM.empty()) {
            SetAppInfoDefaults(rec);
            return -1;
        }
        // Missing text keys read as empty strings, not built-in values, so a partial file leaves
        // those fields empty.
        rec.Application.Since = text("Application", "Since");
        rec.Application.RegKey = text("Application", "RegKey");
        rec.Application.Qel = text("Application", "Qel");
        rec.Application.QelAlias = text("Application", "QelAlias");
        rec.Application.VerMajorDiff = ini.ReadInteger("Application", "VerMajorDiff", 0);
        rec.Application.VerMinorDiff = ini.ReadInteger("Application", "VerMinorDiff", 0);
        rec.Application.VerRevDiff = ini.ReadInteger("Application", "VerRevDiff", 0);
        rec.Application.VerTest = text("Application", "VerTest");
        rec.Application.WebMeruloServer = text("Application", "WebMeruloServer");
        rec.Company.Name = text("Company", "Name");
        rec.Company.ZipCode = text("Company", "ZipCode");
        rec.Company.Addr = text("Company", "Addr");
        rec.Company.TEL = text("Company", "TEL");
        rec.Company.FAX = text("Company", "FAX");
        rec.Company.Mail = text("Company", "Mail");
        rec.Company.URL = text("Company", "URL");
        rec.Zaimu.AppName = text("Zaimu", "AppName");
        rec.Zaimu.AppTitle = text("Zaimu", "AppTitle");
        rec.Zaimu.AppTitle_CL = text("Zaimu", "AppTitle_CL");
        rec.Zaimu.RegKey = text("Zaimu", "RegKey");
        rec.Zaimu.HomeDir = text("Zaimu", "HomeDir");
        rec.Zaimu.ShareDir = text("Zaimu", "ShareDir");
        rec.Zaimu.ServerDir = text("Zaimu", "ServerDir");
        rec.Zaimu.ServerTempDir = text("Zaimu", "ServerTempDir");
        rec.Zaimu.DataDefFile = text("Zaimu", "DataDefFile");
        rec.Zaimu.DataFile = text("Zaimu", "DataFile");
        rec.Zaimu.DataBackupFile = text("Zaimu", "DataBackupFile");
        rec.Zaimu.DataInitFile = text("Zaimu", "DataInitFile");
        rec.Zaimu.DataIniFile = text("Zaimu", "DataIniFile");
        // Missing integer keys fall back to 0, except DataListCnt, which falls back to 120.
        rec.Zaimu.DataListCnt = ini.ReadInteger("Zaimu", "DataListCnt", 120);
        rec.EChobo.AppTitle = text("EChobo", "AppTitle");
        rec.EChobo.DataDir = text("EChobo", "DataDir");
        rec.EChobo.WriteDirFmt = text("EChobo", "WriteDirFmt");
        rec.Merulo.AppTitle = text("Merulo", "AppTitle");
        rec.Merulo.RegKey = text("Merulo", "RegKey");
        rec.Merulo.HomeDir = text("Merulo", "HomeDir");
        rec.Devudide.AppTitle = text("Devudide", "AppTitle");
        rec.Devudide.RegKey = text("Devudide", "RegKey");
        rec.Devudide.DataDir = text("Devudide", "DataDir");
        rec.Devudide.DataBackupFile = text("Devudide", "DataBackupFile");
        rec.Menu.DataCon = text("Menu", "DataCon");
        rec.Menu.DataCon01 = text("Menu", "DataCon01");
        rec.Menu.DataCon02 = text("Menu", "DataCon02");
        rec.Menu.DataCon03 = text("Menu", "DataCon03");
        rec.Menu.DataConQel01 = text("Menu", "DataConQel01");
        rec.Menu.DataConQel02 = text("Menu", "DataConQel02");
        return 1;
    } catch (const std::exception&) {
        return -10;
    }
}

// An exact, case-sensitive comparison, so any other value, an empty one included, gives 0.
int OemModeOf(const TAppInfoRec& rec) { return rec.Application.OEM == kOemEditionCode ? 1 : 0; }

}  // namespace rendo
