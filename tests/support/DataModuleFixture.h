#pragma once
#include <memory>
#include <string>

#include "DatabaseBuilder.h"
#include "DataModule.h"
#include "DbErrorReport.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "MessageBox.h"
#include "SessionContext.h"
#include "SqlScript.h"
#include "TempDatabase.h"

namespace rendo::test {

//! The first column of the first row of `sql` on `file`, through an attachment of its own; -1
//! when there is no row.
inline int64_t QueryInteger(const std::string& file, const std::string& sql) {
    TFbDatabase db("query");
    db.SetDatabaseName(file);
    SetTestParams(db);
    db.Connect();
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL(sql);
    q.Open();
    return q.Eof() ? -1 : q.Field(0).AsInteger();
}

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
//! data set in SysDir/DATA/0001, the log folder, scripted message boxes, and a session context
//! with its data module.
class DataModuleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TConnectionSettings& cs = ctx.Connection;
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
        std::filesystem::create_directories(cs.SelectedDataPath);
        std::filesystem::create_directories(cs.LogDir);
        BuildDatabases();
        dm = std::make_unique<TDM>(ctx);
    }
    void TearDown() override { dm.reset(); }

    //! Builds the databases of the installation (empty ones of the db/ schema).
    virtual void BuildDatabases() {
        const TConnectionSettings& cs = ctx.Connection;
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
    std::string SystemFile() const { return ctx.Connection.SysDir + "/rwaccdef.fdb"; }
    std::string CompanyFile() const { return ctx.Connection.SelectedDataPath + "/rwacc.fdb"; }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scopedBoxes{boxes};
    TSessionContext ctx{&boxes};
    std::unique_ptr<TDM> dm;
};

}  // namespace rendo::test
