/*
 * Runs the data module against a private database server in mode 1, to see what happens when the
 * server restarts or stays down. BuildDatabases starts the server, creates both databases through
 * it with the server's password and stores version 9.1.0. SetUp connects both databases and checks
 * that the company name carries the server prefix; without a server directory every test is
 * skipped. A lost connection is repaired by the first call that meets it, which still returns the
 * zero version.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "AtomicFile.h"
#include "DataModuleFixture.h"
#include "FbError.h"
#include "PrivateServer.h"

namespace rendo {
namespace {

//! A client/server installation: both databases served by the private server.
class ReconnectTest : public test::DataModuleFixture {
protected:
    void BuildDatabases() override {
        // Without a server nothing is built, and SetUp then skips the test.
        if (!server.Available()) return;
        server.Start();
        TConnectionSettings& cs = ctx.Connection;
        cs.DataPlaceMode = 1;
        cs.ServerName = server.Host();
        cs.DbPassword = server.Password();
        const TDbLogin login{test::kTestUser, server.Password()};
        TFbDatabase sys("setup"), company("setup");
        CreateSystemDatabase(sys, cs.ServerName + ":" + SystemFile(), login);
        sys.Disconnect();
        CreateCompanyDatabase(company, cs.ServerName + ":" + CompanyFile(), TCompanyChart::General, login);
        RunSqlScript(company, "INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (1, 9, 1, 0);");
        company.Disconnect();
    }
    void SetUp() override {
        DataModuleFixture::SetUp();
        if (!server.Available()) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
        ASSERT_TRUE(dm->fnAccDefConnected());
        ASSERT_TRUE(dm->fnAccDatConnected());
        ASSERT_EQ(dm->IBDatabaseDAT.DatabaseName(), ctx.Connection.ServerName + ":" + CompanyFile());
    }

    test::PrivateServer server{dir.File("server")};
};

TEST_F(ReconnectTest, ALostServerIsOnlyLoggedWithoutTheReconnectFlag) {
    const std::string version = dm->fnGetDataBaseVer();
    ASSERT_EQ(version, "9.1.0");
    // Restarting the server breaks the existing attachments.
    server.Stop();
    server.Start();
    try {
        TTransactionScope scope(dm->IBTransactionDAT);
        TFbQuery q(dm->IBTransactionDAT);
        q.SetSQL("SELECT COUNT(*) FROM ACCVERSION");
        q.Open();
        FAIL() << "expected the connection to be gone";
    } catch (const EFbError& e) {
        EXPECT_TRUE(IsNetworkError(e.ErrorCode())) << e.ErrorCode() << " " << e.what();
        // False here means no box is shown; the error is only logged.
        ReportDbError(ctx, e, "TDM.Test", "失敗しました。", false);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    std::string log;
    ReadWholeFile(ctx.Connection.LogDir + "/ErrFbAccess.txt", log);
    EXPECT_NE(log.find("Error=TDM.Test [33554472"), std::string::npos) << log;
    EXPECT_EQ(dm->fnGetDataBaseVer(), "0.0.0");  // still the dead attachment ... which this call repairs
    EXPECT_EQ(dm->fnGetDataBaseVer(), version);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ReconnectTest, BothDatabasesReconnectSilentlyAfterARestart) {
    const std::string version = dm->fnGetDataBaseVer();
    ASSERT_EQ(version, "9.1.0");
    server.Stop();
    server.Start();
    EXPECT_EQ(dm->fnGetDataBaseVer(), "0.0.0");  // this call meets the lost connection and repairs it
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(ctx.Terminating());
    EXPECT_EQ(dm->fnGetDataBaseVer(), version);
    // The system database reconnected too, without a message.
    TRegValue v = dm->funcGetSysReg("データ破損チェック区", kRegInteger, 19999, "1");
    EXPECT_EQ(v.Integer, 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ReconnectTest, AServerThatStaysAwayEndsTheProgram) {
    server.Stop();
    // With the server stopped the repair fails: the call returns the zero version, shows one box
    // and sets the context terminating.
    EXPECT_EQ(dm->fnGetDataBaseVer(), "0.0.0");
    EXPECT_TRUE(ctx.Terminating());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。\r\r[OK]", 0), 0u)
        << boxes.Boxes()[0].text;
    EXPECT_EQ(boxes.Boxes()[0].text.find("※注意"), std::string::npos);  // not in client/server mode
}

}  // namespace
}  // namespace rendo
