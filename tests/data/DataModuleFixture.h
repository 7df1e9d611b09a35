/*
 * Sets up data-module tests: it replaces the process-wide connection, shared and selected-data
 * records with a stand-alone setup under a temporary folder, builds a system and a company
 * database from the two schemas, and then makes the TDM. TearDown destroys the data module first,
 * then puts the saved records back and clears the termination state, so the next test starts from
 * the records the previous one found. Derived fixtures change the databases by overriding
 * BuildDatabases and use Exec to change rows outside the data module.
 */
#pragma once
#include <memory>
#include <string>

#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DbErrorReport.h"
#include "FbDatabase.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "SharedSettings.h"
#include "SqlScript.h"
#include "TempDatabase.h"

namespace rendo::test {

// The tables of the system and company databases that the data module's own statements use.
inline const char* kSystemSchema = R"SQL(
CREATE TABLE SYSDEF (OPCODE INTEGER NOT NULL PRIMARY KEY, SANKAKUPLUS INTEGER DEFAULT 1, KINGAKUPLUS INTEGER DEFAULT 0,
  COLHEADERCOLOR INTEGER, COLHEADERGRADCOLOR1 INTEGER, COLHEADERGRADCOLOR2 INTEGER, CLIENTCOLOR INTEGER,
  CLIENTCOLOR1 INTEGER, CLIENTCOLOR2 INTEGER, TOTALCOLOR INTEGER, ACTIVECOLOR INTEGER, NETCOLOR1 INTEGER,
  NETCOLOR2 INTEGER, PLINECOLOR1 INTEGER, PLINECOLOR2 INTEGER, DICSWITCH INTEGER, DICTEKAUTO INTEGER,
  DICTORAUTO INTEGER, FONTNAME VARCHAR(40) DEFAULT '', FONTSIZE INTEGER DEFAULT 0, DATADIR VARCHAR(254) DEFAULT '',
  RESERVE1 INTEGER DEFAULT 0, RESERVE2 INTEGER DEFAULT 0, RESERVE3 INTEGER DEFAULT 0, RESERVE4 INTEGER DEFAULT 0,
  RESERVE5 INTEGER DEFAULT 0);
CREATE TABLE SYSTEMINI (REC INTEGER NOT NULL PRIMARY KEY, RESERVE1 INTEGER DEFAULT 0, RESERVE2 INTEGER DEFAULT 0,
  RESERVE3 INTEGER DEFAULT 0, RESERVE4 INTEGER DEFAULT 0, RESERVE5 INTEGER DEFAULT 0, SYSTEXT VARCHAR(254) DEFAULT '');
CREATE TABLE SYSREG (OPCODE INTEGER NOT NULL, SCODE VARCHAR(40) NOT NULL, STYPE VARCHAR(10) DEFAULT '',
  STEXT VARCHAR(254) DEFAULT '', PRIMARY KEY (OPCODE, SCODE));
CREATE TABLE GENGO (GNAME VARCHAR(10) NOT NULL, GSIGN VARCHAR(2) NOT NULL, STARTDATE TIMESTAMP NOT NULL,
  YEAROFFSET INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE LOGONUSERLIST (OPCODE INTEGER NOT NULL, APPVERSION INTEGER NOT NULL, PRIMARY KEY (OPCODE, APPVERSION));
CREATE TABLE DATALIST (REC INTEGER NOT NULL PRIMARY KEY, GROUPID INTEGER, PASNAME VARCHAR(127), DATA_STATUS INTEGER DEFAULT 0);
CREATE TABLE CHILD_DATALIST (REC INTEGER NOT NULL, ROWNO INTEGER NOT NULL, DATA_STATUS INTEGER DEFAULT 0,
  PRIMARY KEY (REC, ROWNO));
)SQL";

inline const char* kCompanySchema = R"SQL(
CREATE TABLE ACCVERSION (REC INTEGER NOT NULL PRIMARY KEY, MAJOR INTEGER, MINOR1 INTEGER, MINOR2 INTEGER);
CREATE TABLE ACCREG (AGROUP VARCHAR(40) NOT NULL, ACODE VARCHAR(40) NOT NULL, ATYPE VARCHAR(10) DEFAULT '',
  ATEXT VARCHAR(254) DEFAULT '', PRIMARY KEY (AGROUP, ACODE));
CREATE TABLE MSD_HOUKOKU (MDGROUP VARCHAR(40) NOT NULL, MDCODE VARCHAR(40) NOT NULL, MDTYPE VARCHAR(10) DEFAULT '',
  MDTEXT1 VARCHAR(254) DEFAULT '', PRIMARY KEY (MDGROUP, MDCODE));
CREATE TABLE SIWAKE (SEQNO INTEGER NOT NULL PRIMARY KEY, DELFLG SMALLINT DEFAULT 0, UPDFLG SMALLINT DEFAULT 0);
CREATE TABLE ACCTOTALNAME (KGROUP VARCHAR(4) NOT NULL PRIMARY KEY, PLUSNAME VARCHAR(40));
CREATE TABLE OPLICENSE (OPCODE INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE OPDEFSISETU (OPCODE INTEGER NOT NULL, SCODE VARCHAR(10) NOT NULL, PRIMARY KEY (OPCODE, SCODE));
)SQL";

//! Creates a database file from a script (through `host` when not empty) and detaches.
inline void CreateDatabaseFile(const std::string& name, const std::string& script, const std::string& user,
                               const std::string& password) {
    TFbDatabase db("setup");
    db.SetDatabaseName(name);
    // Test files need no synchronous writes, which make creating them slow.
    db.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208", "force_write=0"};
    db.CreateDatabase();
    RunSqlScript(db, script);
    // Detaching after the script means this attachment no longer holds the file when the data
    // module opens it.
    db.Disconnect();
}

//! A stand-alone installation in a temporary folder: the system database in SysDir, one company
//! data set in SysDir/DATA/0001, the log folder, scripted message boxes, and a data module. The
//! process-wide settings are put back afterwards.
class DataModuleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The records are saved before anything changes them, for TearDown to put back.
        savedConnection_ = ConnectionSettings();
        savedShared_ = SharedSettings();
        savedSelected_ = SelectedData();
        TConnectionSettings& cs = ConnectionSettings();
        // Starting from a default record means fields not set below hold the type's defaults, not
        // an earlier test's values.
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
        // CompanyFile and BuildDatabases derive the company database's path from this folder.
        cs.SelectedDataPath = cs.SysDir + "/DATA/0001";
        SharedSettings() = TSharedSettings{};
        SelectedData() = TSelectedData{};
        // The folders must exist before BuildDatabases writes files into them.
        std::filesystem::create_directories(cs.SelectedDataPath);
        std::filesystem::create_directories(cs.LogDir);
        BuildDatabases();
        // The data module is made only after the settings and database files are in place.
        dm = std::make_unique<TDM>();
    }
    void TearDown() override {
        // The data module goes first, while the settings it was made with still stand.
        dm.reset();
        ConnectionSettings() = savedConnection_;
        SharedSettings() = savedShared_;
        SelectedData() = savedSelected_;
        // Termination state and the terminate hook are cleared so a test that ends the application
        // does not affect the next one.
        ResetTerminatingForTests();
        SetApplicationTerminate(nullptr);
    }

    //! Builds the databases of the installation; overridden to use another schema.
    virtual void BuildDatabases() {
        const TConnectionSettings& cs = ConnectionSettings();
        CreateDatabaseFile(cs.SysDir + "/rwaccdef.fdb", kSystemSchema, kTestUser, kTestPassword);
        CreateDatabaseFile(cs.SelectedDataPath + "/rwacc.fdb", kCompanySchema, kTestUser, kTestPassword);
    }

    //! Runs one statement on the system or company database through a separate attachment.
    void Exec(const std::string& file, const std::string& sql) {
        // Uses its own TFbDatabase rather than the data module's connections.
        TFbDatabase db("exec");
        db.SetDatabaseName(file);
        SetTestParams(db);
        db.Connect();
        // The semicolon ends the single statement as in a script.
        RunSqlScript(db, sql + ";");
    }
    // These follow the current ConnectionSettings, so a test that changes SysDir or
    // SelectedDataPath gets the changed path.
    std::string SystemFile() const { return ConnectionSettings().SysDir + "/rwaccdef.fdb"; }
    std::string CompanyFile() const { return ConnectionSettings().SelectedDataPath + "/rwacc.fdb"; }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    // Declared after boxes, so it is constructed after it and destroyed before it, since members
    // are destroyed in reverse order.
    ScopedMessageBoxes scopedBoxes{boxes};
    std::unique_ptr<TDM> dm;

private:
    // The records as they were before SetUp, put back by TearDown.
    TConnectionSettings savedConnection_;
    TSharedSettings savedShared_;
    TSelectedData savedSelected_;
};

}  // namespace rendo::test
