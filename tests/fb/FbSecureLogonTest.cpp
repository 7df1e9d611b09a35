// What an attachment to a server asks for: an Srp logon and an encrypted wire. A server that offers
// only the old logon, whose password hash is as good as the password, is refused before anything
// made of the password leaves the desk.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbService.h"
#include "FbTransaction.h"
#include "PrivateServer.h"
#include "ScopedEnv.h"
#include "TempDatabase.h"

namespace rendo {
namespace {

std::string Trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST(FbSecureLogon, AnAttachmentToTheServerIsSrpAndEncrypted) {
    std::optional<test::TestServer> server = test::FindTestServer();
    if (!server) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    test::TempDir dir;
    TFbDatabase db("server");
    db.SetDatabaseName(server->host + ":" + dir.File("wire.fdb"));
    db.Params() = {"user_name=SYSDBA", "password=" + server->password};
    db.CreateDatabase();
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT MON$AUTH_METHOD, RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED') FROM MON$ATTACHMENTS "
             "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.Open();
    EXPECT_TRUE(Trimmed(q.Field(0).AsString()).starts_with("Srp")) << q.Field(0).AsString();
    EXPECT_EQ(Trimmed(q.Field(1).AsString()), "TRUE");
    q.Close();
    tr.Commit();
    db.DropDatabase();
}

// The server knows the login for Legacy_Auth and would take it from a client with the library's
// defaults (isql shows it). Ours is refused with the same answer whether its password is right or
// wrong: the server never got to check one, since nothing of it was sent.
TEST(FbSecureLogon, ALegacyServerWithoutWireEncryptionIsRefusedBeforeAnyPasswordIsSent) {
    if (!test::FindTestServer()) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    test::TempDir dir;
    std::optional<test::PrivateServer> server;
    {
        test::ScopedEnv legacy("RENDO_FB_SERVER_AUTH", std::string("legacy"));
        server.emplace(dir.File("server"));
        server->Start();
    }
    const std::string user = "RENDO_L" + std::to_string(::getpid());
    const std::string password = "pw" + std::to_string(::getpid() % 100000);
    std::ofstream(dir.File("password")) << password << "\n";
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + dir.File("password") + "' '" +
                              server->Dir() + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;
    const std::string database = server->Host() + ":" + server->Dir() + "/security3.fdb";
    const std::string isql = "echo 'SELECT MON$AUTH_METHOD FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION;' | "
                             "isql-fb -q -user " + user + " -password " + password + " '" + database + "' 2>&1 | grep -q Legacy_Auth";
    ASSERT_EQ(std::system(isql.c_str()), 0) << "the server does not take the login's Legacy_Auth logon: " << isql;

    for (const std::string& tried : {password, std::string("wrong")}) {
        SCOPED_TRACE(tried);
        TFbDatabase db("legacy");
        db.SetDatabaseName(database);
        db.Params() = {"user_name=" + user, "password=" + tried};
        try {
            db.Connect();
            ADD_FAILURE() << "attached to a server without Srp and wire encryption";
        } catch (const EFbError& e) {
            EXPECT_TRUE(e.ErrorCode() == kFbErrWireCryptIncompatible || e.ErrorCode() == kFbErrLoginRefused) << e.what();
            EXPECT_EQ(e.InsecureServer(), server->Host()) << e.what();
        }
        TFbService service("IBServerProperties1");
        service.SetProtocol(TFbService::Protocol::TCP);
        service.SetServerName(server->Host());
        service.Params() = {"user_name=" + user, "password=" + tried, "reply_timeout=30"};
        try {
            service.AttachedDatabases();
            ADD_FAILURE() << "the service manager of a server without Srp and wire encryption answered";
        } catch (const EFbError& e) {
            EXPECT_TRUE(e.ErrorCode() == kFbErrWireCryptIncompatible || e.ErrorCode() == kFbErrLoginRefused) << e.what();
            EXPECT_EQ(e.InsecureServer(), server->Host()) << e.what();
        }
    }
}

}  // namespace
}  // namespace rendo
