/*
 * Tests the service wrapper on throwaway databases: validation of a sound, a damaged and a missing
 * file, the list of attached databases, and a create, list, backup, restore, validate and read
 * cycle under Japanese folder names with spaces. That cycle runs in process and, when a test
 * server is found, again over TCP. The last test makes a login with the server script, checks that
 * it holds no role and sees only its own attachments, and checks that it is refused the
 * server-wide list. Each TFbService gets its credentials through Params() before its first call
 * and is reused across calls, with Detach() between them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbService.h"
#include "FbTransaction.h"
#include "SqlScript.h"
#include "TempDatabase.h"

namespace rendo {
namespace {

using test::TempDatabase;

//! Writes garbage over the pages of the file from `fromPage` on, keeping the header page.
void DamagePages(const std::string& file, int pageSize, int fromPage) {
    // The stream opens for reading and writing without truncation, so every byte before the seek
    // point, the header page included, keeps its value. From twenty pages before the end, the
    // eight-page write stays inside the file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // The offset is computed as a streamoff so the product cannot overflow an int. For example,
    // 8192 times 480 gives 3,932,160.
    f.seekp(static_cast<std::streamoff>(pageSize) * fromPage);
    std::string garbage(static_cast<size_t>(pageSize) * 8, '\x5A');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

TEST(FbService, ValidationIsSilentOnASoundDatabaseAndReportsDamagedPages) {
    TempDatabase t;
    // Two thousand rows of 200 characters make the file run to many pages, so twenty pages before
    // the end lies well past the header page.
    RunSqlScript(t.db,
                 "CREATE TABLE T (A INTEGER, B VARCHAR(200));\n"
                 "SET TERM ^ ;\n"
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                 "INSERT INTO T VALUES (:I, LPAD('', 200, 'x')); I = I + 1; END END^\n"
                 "SET TERM ; ^\n");
    // The test's own attachment ends before the service validates the file and before the file is
    // copied.
    t.db.Disconnect();

    TFbService service("IBValidationService1");
    service.Params() = {"user_name=SYSDBA", "password=masterkey"};
    // A sound database gives no output lines.
    EXPECT_TRUE(service.ValidateDatabase(t.Path()).empty());
    service.Detach();

    const std::string copy = t.dir.File("damaged.fdb");
    std::filesystem::copy_file(t.Path(), copy);
    // The page count assumes 8192-byte pages, the same size DamagePages gets. A 4,096,000-byte
    // file gives 500 pages, and the damage starts at page 480.
    auto pages = static_cast<int>(std::filesystem::file_size(copy) / 8192);
    DamagePages(copy, 8192, pages - 20);
    // The engine prints its findings and ends the service with an error that sums them up.
    try {
        // Either outcome passes: a non-empty list of findings, or the summing-up error caught
        // below.
        std::vector<std::string> lines = service.ValidateDatabase(copy);
        EXPECT_FALSE(lines.empty());
    } catch (const EFbError& e) {
        EXPECT_NE(std::string(e.what()).find("validation errors"), std::string::npos) << e.what();
    }
    // The service is detached after the damaged run as well, whether it returned or threw.
    service.Detach();

    try {
        // A missing file must throw with the I/O code rather than return an empty list.
        service.ValidateDatabase(t.dir.File("missing.fdb"));
        FAIL() << "expected an I/O error";
    } catch (const EFbError& e) {
        EXPECT_EQ(e.ErrorCode(), kFbErrIo);
    }
}

TEST(FbService, ServerPropertiesListTheAttachedDatabases) {
    TempDatabase t;
    TFbService service("IBServerProperties1");
    service.Params() = {"user_name=SYSDBA", "password=masterkey"};
    // The TempDatabase keeps its attachment open, so its path must appear in the list exactly as
    // given.
    std::vector<std::string> names = service.AttachedDatabases();
    EXPECT_NE(std::find(names.begin(), names.end(), t.Path()), names.end());
}

// Offices name their folders in Japanese, with spaces. Every file name reaches the engine as it is,
// in process and through a server: the database opened and created, the listing of the attached
// files, the backup and the restore, the validation.
TEST(FbService, FileNamesInJapaneseWithSpacesWorkEverywhere) {
    // Without a test server, only the embedded way runs.
    std::optional<test::TestServer> server = test::FindTestServer();
    test::TempDir dir;
    const std::string folder = dir.File("置き場 space");
    std::filesystem::create_directory(folder);
    struct Way {
        const char* name;
        std::string prefix, password;
        TFbService::Protocol protocol;
    };
    std::vector<Way> ways = {{"embedded", "", test::kTestPassword, TFbService::Protocol::Local}};
    if (server) ways.push_back({"server", server->host + ":", server->password, TFbService::Protocol::TCP});
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The path without the host prefix serves both the file-system check and the comparison
        // with the attached list, so the engine must report the name byte for byte.
        const std::string file = folder + "/会社 " + way.name + ".fdb";
        TFbDatabase db("IBDatabaseTEST");
        db.SetDatabaseName(way.prefix + file);
        // The connection character set is fixed so that the text inserted below can be compared
        // after the backup and restore.
        db.Params() = {"user_name=SYSDBA", "password=" + way.password, "lc_ctype=SJIS_0208"};
        db.CreateDatabase();
        RunSqlScript(db, "CREATE TABLE T (A VARCHAR(20));\nINSERT INTO T VALUES ('㈱①～');\n");
        ASSERT_TRUE(std::filesystem::exists(file));

        TFbService service("IBServerProperties1");
        service.SetProtocol(way.protocol);
        // When a server exists, its name is set for the embedded way too, alongside the Local
        // protocol.
        if (server) service.SetServerName(server->host);
        service.Params() = {"user_name=SYSDBA", "password=" + way.password};
        const std::vector<std::string> attached = service.AttachedDatabases();
        // On failure the whole list is printed, so a mangled name can be seen.
        EXPECT_NE(std::find(attached.begin(), attached.end(), file), attached.end()) << ::testing::PrintToString(attached);
        // The creating attachment closes after the listing and before the backup. It reopens only
        // to drop its file at the end.
        db.Disconnect();

        const std::string backup = folder + "/控え " + way.name + ".fbk", restored = folder + "/戻し 先 " + way.name + ".fdb";
        service.BackupDatabase(file, backup);
        service.RestoreDatabase(backup, restored);
        // The restored file must validate with no findings before it is opened.
        EXPECT_TRUE(service.ValidateDatabase(restored).empty());
        service.Detach();

        TFbDatabase back("IBDatabaseTEST");
        back.SetDatabaseName(way.prefix + restored);
        // The restored database is opened with the creator's parameters, password and character
        // set included.
        back.Params() = db.Params();
        back.Connect();
        TFbTransaction tr(back, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT A FROM T");
        q.Open();
        EXPECT_EQ(q.Field(0).AsString(), "㈱①～");
        tr.Commit();
        // Both files are dropped through the engine, the restored one first. The original needs a
        // fresh Connect because it was disconnected above.
        back.DropDatabase();
        db.Connect();
        db.DropDatabase();
    }
}

// The script's login is never the server's administrator (a mapping to RDB$ADMIN that an earlier
// version made is taken away), and it needs not be: a login sees its own other attachments in a
// database's monitoring tables, which is how the programs tell a data set in use.
TEST(FbServerLogin, TheLoginIsNoAdministratorAndStillSeesItsOwnAttachments) {
    std::optional<test::TestServer> server = test::FindTestServer();
    // The server test needs a running server. The message names the variable that ctest sets.
    if (!server) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    test::TempDir dir;
    // The user name and password carry the process id, so concurrent runs make different logins.
    const std::string user = "RENDO_T" + std::to_string(::getpid());
    const std::string password = "pw" + std::to_string(::getpid());
    // The password goes to a file that the server script reads.
    std::ofstream(dir.File("password")) << password << "\n";
    const std::string database = server->host + ":" + dir.File("company.fdb");
    TFbDatabase owner("owner");
    owner.SetDatabaseName(database);
    owner.Params() = {"user_name=SYSDBA", "password=" + server->password};
    owner.CreateDatabase();
    // Attaches to the server's security database as SYSDBA, runs one statement in a write,
    // concurrency, nowait transaction and commits it. A new attachment is made per call.
    auto asSysdba = [&](const std::string& statement) {
        TFbDatabase security("security");
        security.SetDatabaseName(server->host + ":" + server->dir + "/security3.fdb");
        security.Params() = {"user_name=SYSDBA", "password=" + server->password};
        security.Connect();
        TFbTransaction tr(security, {"write", "concurrency", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetParamCheck(false);
        q.SetSQL(statement);
        q.ExecSQL();
        tr.Commit();
    };
    auto login = [&] {
        // The script is called with the user, the password file and the server folder, and it must
        // exit with zero.
        const std::string command = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + dir.File("password") +
                                    "' '" + server->dir + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    };
    // The first run creates the login. The mapping to RDB$ADMIN is then added, and the second run
    // must take it away, which the role check below confirms.
    login();
    asSysdba("CREATE MAPPING RENDO_ATT_" + user + " USING PLUGIN Srp FROM USER " + user + " TO ROLE RDB$ADMIN");
    login();

    auto attach = [&](TFbDatabase& db) {
        db.SetDatabaseName(database);
        db.Params() = {"user_name=" + user, "password=" + password};
        db.Connect();
    };
    TFbDatabase probe("probe");
    attach(probe);
    // This counts every visible attachment except the asker's own. For a login that is not an
    // administrator, that means only its own other attachments.
    const std::string others = "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION";
    // CURRENT_ROLE reads 'NONE' when the login holds no role, giving 0.
    EXPECT_EQ(SelectInteger(probe, "SELECT IIF(CURRENT_ROLE = 'NONE', 0, 1) FROM RDB$DATABASE"), 0);
    // The owner's SYSDBA attachment is still open, so zero shows that the login does not see it.
    EXPECT_EQ(SelectInteger(probe, others), 0);
    {
        TFbDatabase desk("desk");
        attach(desk);
        // The second attachment of the same login is counted while desk is in scope. The next
        // check shows it gone once desk is destroyed.
        EXPECT_EQ(SelectInteger(probe, others), 1);
    }
    EXPECT_EQ(SelectInteger(probe, others), 0);
    TFbService service("IBServerProperties1");
    service.SetProtocol(TFbService::Protocol::TCP);
    service.SetServerName(server->host);
    service.Params() = {"user_name=" + user, "password=" + password};
    try {
        // The server-wide attachment list must be refused with the service-privileges code.
        // Success means the login is an administrator.
        service.AttachedDatabases();
        ADD_FAILURE() << "the login lists the server's attachments: it is an administrator";
    } catch (const EFbError& e) {
        EXPECT_EQ(e.ErrorCode(), kFbErrServicePrivileges) << e.what();
    }
    // The probe attachment closes before the owner drops the database.
    probe.Disconnect();

    owner.DropDatabase();
    TFbDatabase security("security");
    security.SetDatabaseName(server->host + ":" + server->dir + "/security3.fdb");
    security.Params() = {"user_name=SYSDBA", "password=" + server->password};
    security.Connect();
    TFbTransaction tr(security, {"write", "concurrency", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetParamCheck(false);
    // The throwaway login is removed through the same plugin that the mapping named.
    q.SetSQL("DROP USER " + user + " USING PLUGIN Srp");
    q.ExecSQL();
    tr.Commit();
}

}  // namespace
}  // namespace rendo
