#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "AppInfo.h"
#include "DataModule.h"
#include "DbErrorReport.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "DataSetUse.h"
#include "LogonOk.h"
#include "MessageBox.h"
#include "SampleEnvironment.h"
#include "SampleInstallation.h"
#include "SessionContext.h"
#include "TDataInfomation.h"
#include "TempDir.h"
#include "WorkFolders.h"

namespace rendo::test {

//! One sample installation for the whole test program, made on first use (it takes seconds) with
//! the environment of its env.sh in force from then on.
struct SampleInstallation {
    TempDir dir;
    std::string root;
    std::string fullPassword;
    std::string restrictedPassword;

    static SampleInstallation& Get() {
        static SampleInstallation installation;
        return installation;
    }

    std::string ProgramFile() const { return std::string(RENDO_BIN_DIR) + "/rendo-export"; }

private:
    SampleInstallation() {
        root = dir.File("inst");
        TSampleInstallationOptions options;
        options.root = root;
        options.seed = 5;
        options.programDir = RENDO_BIN_DIR;
        options.operatorPassword = fullPassword = "full-Pass1";
        options.restrictedPassword = restrictedPassword = "restricted-Pass2";
        const TSampleInstallationResult result = CreateSampleInstallation(options);
        ApplySampleEnvironment(result.envFile);
    }
};

//! A program started on the sample installation: application information, working folders and
//! client settings read as at start-up, a data module with the data information link, and the
//! message boxes scripted. Each test starts afresh; the installation's files are shared, so tests
//! put back what they change.
class SampleInstallationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SampleInstallation& inst = SampleInstallation::Get();
        ASSERT_EQ(ReadAppInfo(inst.ProgramFile(), AppInfo()), 1);
        CopyAppInfoToSharedSettings(AppInfo(), ctx.Shared);
        ctx.Shared.ApplicationName = "ロメダ連動コンポーネント";
        InitFolders(inst.ProgramFile(), ctx.Connection, ctx.Shared);
        dm = std::make_unique<TDM>(ctx);
    }

    void TearDown() override {
        if (dm) {
            if (dm->IBDatabaseDAT.Connected()) ReleaseDataSet(ctx, ctx.Connection.SelectedDataPath);  // free, as the program leaves it
            if (dm->IBDatabaseDEF.Connected()) {
                dm->DeleteLogonInfo();
                dm->IBDatabaseDEF.ForceClose();
            }
        }
        dm.reset();
    }

    //! Logs on as an operator of the sample installation; true when it worked.
    bool LogOn(int32_t code, const std::string& password) {
        TLogonEntry entry;
        entry.OperatorCodeText = std::to_string(code);
        entry.Password = password;
        return LogonOk(ctx, entry).Result == TLogonResult::LoggedOn;
    }
    bool LogOnFull() { return LogOn(kSampleFullOperator, SampleInstallation::Get().fullPassword); }

    //! The folder of a data list row ("<SysDir>/0003").
    std::string Folder(int rec) const {
        char name[8];
        std::snprintf(name, sizeof name, "%.4d", rec);
        return ctx.Connection.SysDir + "/" + name;
    }

    //! Runs statements on the system database through an attachment of its own.
    void ExecSystem(const std::string& sql) const {
        TFbDatabase db("test");
        db.SetDatabaseName(ctx.Connection.SysDir + "/rwaccdef.fdb");
        db.Params() = {"user_name=" + ctx.Connection.DbUser, "password=" + ctx.Connection.DbPassword,
                       "lc_ctype=SJIS_0208"};
        db.Connect();
        TFbTransaction t(db, {"write", "read_committed", "rec_version", "nowait"});
        t.StartTransaction();
        TFbQuery q(t);
        q.SetSQL(sql);
        q.ExecSQL();
        t.Commit();
        db.Disconnect();
    }

    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scopedBoxes{boxes};
    TSessionContext ctx{&boxes};
    std::unique_ptr<TDM> dm;
};

//! A program on another computer logged on as an operator of the sample installation, through an
//! attachment of its own that holds the logon row while it lasts. Gone() ends the attachment
//! without logging off, as a desk that crashed leaves it.
class OtherDesk {
public:
    OtherDesk(const TSessionContext& ctx, int32_t code, const std::string& password, const std::string& pc = "OTHER-PC")
        : db_("OtherDesk") {
        db_.SetDatabaseName(ctx.Connection.SysDir + "/rwaccdef.fdb");
        db_.Params() = {"user_name=" + ctx.Connection.DbUser, "password=" + ctx.Connection.DbPassword,
                        "lc_ctype=SJIS_0208"};
        db_.Connect();
        TFbTransaction t(db_, {"read_committed", "rec_version", "nowait"});
        t.StartTransaction();
        TFbQuery q(t);
        q.SetSQL("SELECT NUM FROM LOGONUSERTEST(:PCNAME, 10000, :OPCODE, 2, :PASWORD)");
        q.ParamByName("PCNAME").SetString(pc);
        q.ParamByName("OPCODE").SetInteger(code);
        q.ParamByName("PASWORD").SetString(password);
        q.Open();
        num_ = q.FieldByName("NUM").AsInteger();
        q.Close();
        t.Commit();
    }
    int Num() const { return num_; }
    void Gone() { db_.ForceClose(); }

private:
    TFbDatabase db_;
    int num_ = -2;
};

//! Restores a file's bytes (or its absence) at the end of a scope.
class FileRestorer {
public:
    explicit FileRestorer(std::string path) : path_(std::move(path)) {
        std::ifstream in(path_, std::ios::binary);
        if (in) {
            std::stringstream s;
            s << in.rdbuf();
            bytes_ = s.str();
            existed_ = true;
        }
    }
    ~FileRestorer() {
        if (existed_) {
            std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes_;
        } else {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
    }
    FileRestorer(const FileRestorer&) = delete;
    FileRestorer& operator=(const FileRestorer&) = delete;

private:
    std::string path_;
    std::string bytes_;
    bool existed_ = false;
};

}  // namespace rendo::test
