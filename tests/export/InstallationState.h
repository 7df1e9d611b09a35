#pragma once
// What a run of rendo-export must leave behind in a sample installation: no logon row and every
// data set free. Shared by the tests that run the program against the golden installation.
#include <filesystem>
#include <string>
#include <vector>

#include "ClientSettings.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "IniFile.h"
#include "SharedSettings.h"

namespace rendo::test {

//! The number a query gives on the system database of `dataFolder`, logged on with the default
//! database login read beside the program `programFile`.
inline int SystemCount(const std::string& dataFolder, const std::string& programFile, const std::string& sql) {
    TSharedSettings shared;
    ReadDefaultLogin(std::filesystem::path(programFile).parent_path().string(), shared);
    TFbDatabase db("check");
    db.SetDatabaseName(dataFolder + "/rwaccdef.fdb");
    db.Params() = {"user_name=" + shared.DefaultDbUser, "password=" + shared.DefaultDbPassword,
                   "lc_ctype=SJIS_0208"};
    db.Connect();
    return static_cast<int>(SelectInteger(db, sql).value_or(0));
}

//! Rows of the logon list in the system database of `dataFolder`.
inline int LogonRowCount(const std::string& dataFolder, const std::string& programFile) {
    return SystemCount(dataFolder, programFile, "SELECT COUNT(*) FROM LOGONUSERLIST");
}

//! The data sets of `dataFolder` whose information says anything but free.
inline std::vector<std::string> DataSetsNotFree(const std::string& dataFolder) {
    std::vector<std::string> busy;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
        const std::filesystem::path info = entry.path() / "rwacc.ini";
        if (!entry.is_directory() || !std::filesystem::exists(info)) continue;
        IniFile ini(info.string(), IniFile::Mode::Buffered);
        if (ini.ReadString("DATASTS", "STATUS", "") != "1") busy.push_back(entry.path().filename().string());
    }
    return busy;
}

}  // namespace rendo::test
