#pragma once
#include <memory>
#include <string>

#include "ConnectionSettings.h"
#include "DatabaseBuilder.h"
#include "DataModule.h"
#include "DbErrorReport.h"
#include "FbDatabase.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "SharedSettings.h"
#include "SqlScript.h"
#include "TempDatabase.h"

namespace rendo::test {

//! Creates a system or company database from the SQL files of db/ and detaches.
inline void CreateSystemFile(const std::string& path) {
    TFbDatabase db("setup");
    CreateSystemDatabase(db, path, TDbLogin{kTestUser, kTestPassword});
    db.Disconnect();
}
inline void CreateCompanyFile(const std::string& path, TCompanyChart chart = TCompanyChart::General) {
    TFbDatabase db("setup");
    CreateCompanyDatabase(db, path, chart, TDbLogin{kTestUser, kTestPassword});
    db.Disconnect();
}

//! A stand-alone installation in a temporary folder: the system database in SysDir, one company
//! data set in SysDir/DATA/0001, the log folder, scripted message boxes, and a data module. The
//! process-wide settings are put back afterwards.
class DataModuleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedConnection_ = ConnectionSettings();
        savedShared_ = SharedSettings();
        savedSelected_ = SelectedData();
        TConnectionSettings& cs = ConnectionSettings();
        cs = TConnectionSettings{};
        cs.DataPlaceMode = 0;
        cs.ServerName = "testpc";
        cs.SysDir = dir.File("sys");
        cs.DbUser = kTestUser;
        cs.DbPassword = kTestPassword;
        cs.GroupId = 1;
        cs.OperatorCode = 10011;
        cs.OperatorName = "テスト";
        cs.PcName = "testpc";
        cs.LogDir = dir.File("log");
        cs.SelectedDataPath = cs.SysDir + "/DATA/0001";
        SharedSettings() = TSharedSettings{};
        SelectedData() = TSelectedData{};
        std::filesystem::create_directories(cs.SelectedDataPath);
        std::filesystem::create_directories(cs.LogDir);
        BuildDatabases();
        dm = std::make_unique<TDM>();
    }
    void TearDown() override {
        dm.reset();
        ConnectionSettings() = savedConnection_;
        SharedSettings() = savedShared_;
        SelectedData() = savedSelected_;
        ResetTerminatingForTests();
        SetApplicationTerminate(nullptr);
    }

    //! Builds the databases of the installation (empty ones of the db/ schema).
    virtual void BuildDatabases() {
        const TConnectionSettings& cs = ConnectionSettings();
        CreateSystemFile(cs.SysDir + "/rwaccdef.fdb");
        CreateCompanyFile(cs.SelectedDataPath + "/rwacc.fdb");
    }

    //! Runs one statement on the system or company database through a separate attachment.
    void Exec(const std::string& file, const std::string& sql) {
        TFbDatabase db("exec");
        db.SetDatabaseName(file);
        SetTestParams(db);
        db.Connect();
        RunSqlScript(db, sql + ";");
    }
    std::string SystemFile() const { return ConnectionSettings().SysDir + "/rwaccdef.fdb"; }
    std::string CompanyFile() const { return ConnectionSettings().SelectedDataPath + "/rwacc.fdb"; }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scopedBoxes{boxes};
    std::unique_ptr<TDM> dm;

private:
    TConnectionSettings savedConnection_;
    TSharedSettings savedShared_;
    TSelectedData savedSelected_;
};

}  // namespace rendo::test
