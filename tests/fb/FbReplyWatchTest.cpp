// A server that stops answering, or a port that takes connections and never answers, costs only
// the timeouts of the database parameters, and the error names the server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "PrivateServer.h"
#include "TempDatabase.h"

namespace rendo {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

//! A port on loopback whose connections the kernel takes and nobody ever answers.
class SilentPort {
public:
    SilentPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no silent port");
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    std::string Host() const { return "localhost/" + std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

TEST(FbReplyWatch, APortThatNeverAnswersCostsTheConnectTimeout) {
    if (!test::FindTestServer()) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    SilentPort port;
    TFbDatabase db("IBDatabaseSilent");
    db.SetDatabaseName(port.Host() + ":/nowhere/rwacc.fdb");
    db.Params() = {"user_name=SYSDBA", "password=masterkey", "lc_ctype=SJIS_0208", "connect_timeout=1", "reply_timeout=1"};
    for (const char* attempt : {"first", "again at once"}) {
        SCOPED_TRACE(attempt);
        const auto start = Clock::now();
        try {
            db.Connect();
            FAIL() << "expected no connection";
        } catch (const EFbError& e) {
            EXPECT_EQ(e.ErrorCode(), kFbErrNetwork);
            EXPECT_EQ(std::string(e.what()).rfind("データベースサーバー「" + port.Host() +
                                                      "」に接続できませんでした（1秒以内に応答がありません）。",
                                                  0),
                      0u)
                << e.what();
        }
        EXPECT_LT(SecondsSince(start), 5.0);
    }
}

// The server's process is paused mid-transaction: the call waiting for it ends after the reply
// timeout, and so does everything after it on that server (the roll-back, the detach, a new
// attachment) at once instead of waiting again. Once the server answers again, it is usable.
TEST(FbReplyWatch, AServerThatStopsAnsweringCostsTheReplyTimeoutOnce) {
    test::TempDir dir;
    test::PrivateServer server(dir.File("server"));
    if (!server.Available()) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    server.Start();
    const std::string name = server.Host() + ":" + dir.File("paused.fdb");
    auto params = [&] {
        return std::vector<std::string>{"user_name=SYSDBA", "password=" + server.Password(), "lc_ctype=SJIS_0208",
                                        "connect_timeout=2", "reply_timeout=2"};
    };
    {
        TFbDatabase setup("setup");
        setup.SetDatabaseName(name);
        setup.Params() = params();
        setup.CreateDatabase();
    }
    TFbDatabase db("IBDatabasePaused");
    db.SetDatabaseName(name);
    db.Params() = params();
    db.Connect();
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT COUNT(*) FROM RDB$RELATIONS");

    ASSERT_EQ(::kill(server.Pid(), SIGSTOP), 0);
    const std::string noReply = "データベースサーバー「" + server.Host() + "」から2秒間応答がないため、接続を切断しました。";
    auto start = Clock::now();
    try {
        q.Open();
        ADD_FAILURE() << "expected no answer";
    } catch (const EFbError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(noReply, 0), 0u) << e.what();
        EXPECT_NE(e.ErrorCode(), 0);
    }
    EXPECT_GE(SecondsSince(start), 1.9);
    EXPECT_LT(SecondsSince(start), 5.0);

    start = Clock::now();
    try {
        tr.Rollback();  // the library takes a cut connection's transaction for rolled back
    } catch (const EFbError&) {
    }
    db.ForceClose();
    try {
        db.Connect();
        ADD_FAILURE() << "expected the server to count as silent";
    } catch (const EFbError& e) {
        EXPECT_EQ(e.ErrorCode(), kFbErrNetwork);
        EXPECT_EQ(std::string(e.what()), noReply);
    }
    EXPECT_LT(SecondsSince(start), 1.0) << "the clean-up waited for the silent server again";

    ASSERT_EQ(::kill(server.Pid(), SIGCONT), 0);
    ::sleep(2);  // the server counts as silent for as long as it kept a call waiting
    db.Connect();
    TFbTransaction again(db, {"read_committed", "rec_version", "nowait"});
    again.StartTransaction();
    TFbQuery count(again);
    count.SetSQL("SELECT COUNT(*) FROM RDB$RELATIONS");
    count.Open();
    EXPECT_GT(count.Field(0).AsInteger(), 0);
    again.Commit();
    db.Disconnect();
}

}  // namespace
}  // namespace rendo
