#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DataModuleFixture.h"
#include "DataRebuild.h"
#include "FbError.h"
#include "PrivateServer.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogin = "REBUILDER";
constexpr const char* kLoginPassword = "rebuild-secret";

//! A data set on a server of the test's own, reached with a login that owns the databases and
//! has no right to list the server's attachments.
class DataRebuildServerTest : public test::DataModuleFixture {
protected:
    void BuildDatabases() override {
        if (!server.Available()) return;
        server.Start();
        const std::string passwordFile = dir.File("login-password");
        std::ofstream(passwordFile) << kLoginPassword << "\n";
        const std::string login = std::string("'") + RENDO_FB_SERVER_SCRIPT + "' login " + kLogin + " '" + passwordFile + "' '" +
                                  server.Dir() + "' >/dev/null";
        ASSERT_EQ(std::system(login.c_str()), 0);
        TConnectionSettings& cs = ctx.Connection;
        cs.DataPlaceMode = 1;
        cs.ServerName = server.Host();
        cs.DbUser = kLogin;
        cs.DbPassword = kLoginPassword;
        cs.ConnectTimeout = 2;
        cs.ReplyTimeout = 3;
        // Made on this computer under the login's name, as the accounting product makes them, and
        // then served: the login owns them without any right on the server itself.
        const TDbLogin owner{kLogin, kLoginPassword};
        TFbDatabase sys("setup"), company("setup");
        CreateSystemDatabase(sys, SystemFile(), owner);
        RunSqlScript(sys, "INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (1, 1, '" + cs.SelectedDataPath + "');");
        sys.Disconnect();
        CreateCompanyDatabase(company, CompanyFile(), TCompanyChart::General, owner);
        RunSqlScript(company, "CREATE TABLE T_KEPT (N INTEGER); COMMIT; INSERT INTO T_KEPT VALUES (7);");
        company.Disconnect();
        ::chmod(CompanyFile().c_str(), 0660);
    }
    void SetUp() override {
        DataModuleFixture::SetUp();
        if (!server.Available()) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
        ASSERT_TRUE(dm->fnAccDefConnected());
    }
    //! Another desk of the office, with the same login.
    void AttachDesk(TFbDatabase& desk) {
        desk.SetDatabaseName(ctx.Connection.ServerName + ":" + CompanyFile());
        desk.Params() = {std::string("user_name=") + kLogin, std::string("password=") + kLoginPassword, "lc_ctype=SJIS_0208"};
        desk.Connect();
    }
    int64_t Kept(TFbDatabase& desk, int n) {
        TFbTransaction tr(desk, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT COUNT(*) FROM T_KEPT WHERE N=" + std::to_string(n));
        q.Open();
        return q.Field(0).AsInteger();
    }

    test::PrivateServer server{dir.File("server")};
};

// A desk attached at the start refuses the rebuild at once, although the login may not list the
// server's attachments; a desk that tries to attach while the new file takes the old one's place
// is kept out, so no commit can go into a file that is thrown away; the rebuilt file keeps the
// old one's mode, and the desk's commit afterwards stays.
TEST_F(DataRebuildServerTest, NobodyGetsInWhileTheDatabaseIsReplaced) {
    const std::string path = ctx.Connection.SelectedDataPath;
    {
        TFbDatabase desk("desk");
        AttachDesk(desk);
        const TRebuildResult refused = RebuildDataSet(ctx, path);
        EXPECT_FALSE(refused.Done);
        EXPECT_EQ(refused.Message.rfind("このデータは他で使用されているため、再構築できません。", 0), 0u) << refused.Message;
    }
    bool keptOut = false;
    std::string whyKeptOut;
    TRebuildFollow follow;
    follow.onStep = [&](const std::string& text) {
        if (text.find("置き換え") == std::string::npos) return;
        try {
            TFbDatabase late("late desk");
            AttachDesk(late);
        } catch (const EFbError& e) {
            keptOut = true;
            whyKeptOut = e.what();
        }
    };
    const TRebuildResult rebuilt = RebuildDataSet(ctx, path, follow);
    ASSERT_TRUE(rebuilt.Done) << rebuilt.Message;
    EXPECT_TRUE(keptOut) << "a desk attached while the file was replaced";
    EXPECT_NE(whyKeptOut.find("shutdown"), std::string::npos) << whyKeptOut;
    EXPECT_EQ(fs::status(CompanyFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
    EXPECT_TRUE(fs::exists(rebuilt.CopyAside));

    TFbDatabase desk("desk");
    AttachDesk(desk);
    EXPECT_EQ(Kept(desk, 7), 1);
    RunSqlScript(desk, "INSERT INTO T_KEPT VALUES (8);");
    desk.Disconnect();
    TFbDatabase later("later");
    AttachDesk(later);
    EXPECT_EQ(Kept(later, 8), 1) << "a commit after the rebuild stays";
    for (const auto& e : fs::directory_iterator(path))
        EXPECT_EQ(e.path().filename().string().find(".rebuild"), std::string::npos) << e.path();
}

// A server that stops answering halfway stops the rebuild at its time limit instead of hanging it;
// once the server answers again the books are whole and open, as they were.
TEST_F(DataRebuildServerTest, AServerThatStopsAnsweringStopsTheRebuildAtItsTimeLimit) {
    const std::string path = ctx.Connection.SelectedDataPath;
    const pid_t serverPid = server.Pid();
    ASSERT_GT(serverPid, 0);
    TRebuildFollow follow;
    follow.onStep = [&](const std::string& text) {
        if (text.find("バックアップ") != std::string::npos) ::kill(serverPid, SIGSTOP);
    };
    const TRebuildResult stopped = RebuildDataSet(ctx, path, follow);
    ::kill(serverPid, SIGCONT);
    EXPECT_FALSE(stopped.Done);
    EXPECT_EQ(stopped.Message.rfind("データベースサーバーが制限時間内に応答しなかったため、データの再構築を中止しました。", 0), 0u)
        << stopped.Message;
    if (stopped.Message.find("他の接続を受け付けない状態") != std::string::npos) {
        // The server did not answer the undo either: running the rebuild again puts the books back,
        // once the server has let go of the attachments of the helpers it lost.
        TRebuildResult again;
        for (int attempt = 0; attempt < 50 && !again.Done; ++attempt) again = RebuildDataSet(ctx, path);
        EXPECT_TRUE(again.Done) << again.Message;
    }
    TFbDatabase desk("desk");
    AttachDesk(desk);
    EXPECT_EQ(Kept(desk, 7), 1);
}

}  // namespace
}  // namespace rendo
