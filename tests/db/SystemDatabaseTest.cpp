/*
 * Tests the system database's stored procedures and the file-operation module they call. A fixture
 * creates a fresh system database in a temporary folder, opens one transaction and registers
 * operator 11 with a password. Most tests work inside that transaction; those that need other
 * transactions or attachments to see the operator commit it first. LOGONUSERTEST's NUM reports
 * each logon: 0 for a logon, 1 for a repeat from the same computer, -1 for a refusal, -3 while
 * another computer holds the operator, and -4 while failures pause the code. File operations are
 * checked inside the registered folders and against paths outside them, and two tests repeat this
 * on a real server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "DbTestSupport.h"
#include "PrivateServer.h"
#include "ScopedEnv.h"
#include "TempDatabase.h"

namespace rendo::test {
namespace {

class SystemDatabaseTest : public ::testing::Test {
protected:
    // The operator row and its password exist only in tr_ until a test commits it; other
    // transactions cannot see them before that.
    void SetUp() override
    {
        CreateSystemDatabase(db_, dir_.File("rwaccdef.fdb"), TDbLogin{});
        tr_.StartTransaction();
        Exec("INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, JOBLEVEL) VALUES (10000, 11, 'admin', 9)");
        // The password goes through the procedure, which stores a hash, as
        // PasswordsAreStoredAsSaltedHashesOnly checks.
        Exec("EXECUTE PROCEDURE SP_OPERATOR_SETPASSWORD(10000, 11, 'Ｐａｓｓ㈱1')");
    }

    void Exec(const std::string& sql)
    {
        TFbQuery q(tr_);
        q.SetSQL(sql);
        q.ExecSQL();
    }

    struct TLogon {
        int num, logincode, joblevel;
    };
    // Runs the logon inside tr_, so the logon rows it writes stay visible to later calls in the
    // same test. Only the first result row is read.
    TLogon Logon(const std::string& pc, int32_t code, const std::string& password)
    {
        TFbQuery q(tr_);
        q.SetSQL("SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
        q.ParamByName("PCNAME").SetString(pc);
        q.ParamByName("GROUPID").SetInteger(10000);
        q.ParamByName("OPCODE").SetInteger(code);
        q.ParamByName("APPVERSION").SetInteger(2);
        q.ParamByName("PASWORD").SetString(password);
        q.Open();
        return {q.FieldByName("NUM").AsInteger(), q.FieldByName("LOGINCODE").AsInteger(),
                q.FieldByName("JOBLEVEL").AsInteger()};
    }

    // Members are built top to bottom and destroyed in reverse. The transaction needs the
    // database, and the temporary folder must outlive both.
    TempDir dir_;
    TFbDatabase db_{"test"};
    TFbTransaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
};

TEST_F(SystemDatabaseTest, LogonChecksThePasswordAndTheComputer)
{
    const TLogon first = Logon("DESK1", 11, "Ｐａｓｓ㈱1");
    EXPECT_EQ(first.num, 0);
    EXPECT_EQ(first.logincode, 11);
    EXPECT_EQ(first.joblevel, 9);
    // Computer names that differ only in case count as the same computer.
    EXPECT_EQ(Logon("desk1", 11, "Ｐａｓｓ㈱1").num, 1);  // again from the same computer: not locked out
    EXPECT_EQ(Logon("DESK2", 11, "Ｐａｓｓ㈱1").num, -3);
    EXPECT_EQ(Logon("DESK1", 11, "Ｐａｓｓ㈱2").num, -1);
    EXPECT_EQ(Logon("DESK1", 11, "").num, -1);
    EXPECT_EQ(Logon("DESK1", 12, "Ｐａｓｓ㈱1").num, -1);  // no such operator

    TFbQuery q(tr_);
    q.SetSQL("SELECT OPCODE, PCNAME FROM LOGONUSERLIST");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("OPCODE").AsInteger(), 100000011);  // the full operator code, as programs delete it
    EXPECT_EQ(q.FieldByName("PCNAME").AsString(), "desk1");
    q.Close();

    // Removing the row frees the operator, so a logon from another computer then succeeds.
    Exec("DELETE FROM LOGONUSERLIST WHERE OPCODE=100000011");
    EXPECT_EQ(Logon("DESK2", 11, "Ｐａｓｓ㈱1").num, 0);
}

// A guess that the caller rolls back still counts; after three failures in a row the code rests, a
// known code and an unknown one alike, and a logon that gets through clears the count.
TEST_F(SystemDatabaseTest, FailedLogonsAreCountedRecordedAndPausedForEveryCode)
{
    // Commits the fixture's inserts so the separate transactions of guess and count can see
    // operator 11.
    tr_.Commit();
    tr_.StartTransaction();
    using Clock = std::chrono::steady_clock;
    // Each guess runs in its own transaction and rolls it back, so any failure it counts must be
    // kept outside the caller's transaction.
    auto guess = [&](int32_t code, const std::string& password) {
        TFbTransaction tr(db_, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT NUM FROM LOGONUSERTEST('DESK9', 10000, :OPCODE, 2, :PASWORD)");
        q.ParamByName("OPCODE").SetInteger(code);
        q.ParamByName("PASWORD").SetString(password);
        q.Open();
        const int num = q.FieldByName("NUM").AsInteger();
        q.Close();
        tr.Rollback();
        return num;
    };
    auto count = [&](const std::string& sql) {
        TFbTransaction tr(db_, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL(sql);
        q.Open();
        // Returns -1 when the query finds no row, so a missing count row never reads as zero.
        return q.Eof() ? -1 : q.FieldByName("N").AsInteger();
    };

    // The answer to a wrong password costs the server the same for a code nobody has.
    auto fastest = [&](int32_t code) {
        // Takes the faster of two tries to damp scheduling noise. Each call also leaves two
        // failures for its code.
        auto best = Clock::duration::max();
        for (int i = 0; i < 2; ++i) {
            const auto start = Clock::now();
            EXPECT_EQ(guess(code, "wrong"), -1);
            best = std::min(best, Clock::now() - start);
        }
        return best;
    };
    const auto known = fastest(11);
    const auto unknown = fastest(77);
    // The unknown code may not answer in less than a third of the known code's time.
    EXPECT_GE(unknown * 3, known) << "an unknown code answers much faster than a known one";

    for (const int32_t code : {11, 77}) {
        SCOPED_TRACE(code);
        // Taken before the guess: the server dates the failure when the guess reaches it, later.
        const auto lastFailure = Clock::now();
        // fastest already failed twice for this code, so this third failure makes FAILURES 3. It
        // also brings the 9001 events to three, logged under 100000000 plus the code.
        EXPECT_EQ(guess(code, "still wrong"), -1);
        EXPECT_EQ(count("SELECT FAILURES AS N FROM LOGONFAILURE WHERE GROUPID = 10000 AND OPCODE = " + std::to_string(code)), 3);
        EXPECT_EQ(count("SELECT COUNT(*) AS N FROM EVENTLOG WHERE EVENTNO = 9001 AND TXT = 'DESK9' AND OPCODE = " +
                        std::to_string(100000000 + code)),
                  3);
        // Resting: not even the right password is looked at.
        EXPECT_EQ(guess(code, "Ｐａｓｓ㈱1"), -4);
        int num = -4;
        // Polls every 100 ms until the pause ends or ten seconds have passed, whichever comes
        // first.
        while (num == -4 && Clock::now() - lastFailure < std::chrono::seconds(10)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            num = guess(code, "Ｐａｓｓ㈱1");
        }
        // The server keeps its times in whole milliseconds.
        EXPECT_GE(Clock::now() - lastFailure, std::chrono::seconds(1) - std::chrono::milliseconds(2));
        // After the pause, the right password logs operator 11 on, while 77 has no operator and is
        // refused again.
        EXPECT_EQ(num, code == 11 ? 0 : -1);
    }
    // The logon that got through started the count again; the unknown code's goes on.
    EXPECT_EQ(count("SELECT COUNT(*) AS N FROM LOGONFAILURE WHERE OPCODE = 11"), 0);
    EXPECT_EQ(guess(11, "wrong"), -1);
    EXPECT_EQ(count("SELECT FAILURES AS N FROM LOGONFAILURE WHERE OPCODE = 11"), 1);
    // The last poll for 77 was one more failure on a count already at three, so the code is paused
    // again at once.
    EXPECT_EQ(guess(77, "wrong"), -4);

    // Guesses in one snapshot transaction, which cannot see the counts its own guesses left.
    TFbTransaction snapshot(db_, {"concurrency", "nowait"});
    snapshot.StartTransaction();
    std::vector<int> answers;
    for (int i = 0; i < 4; ++i) {
        TFbQuery q(snapshot);
        q.SetSQL("SELECT NUM FROM LOGONUSERTEST('DESK9', 10000, 78, 2, 'wrong')");
        q.Open();
        answers.push_back(q.FieldByName("NUM").AsInteger());
    }
    // Each call is a failure for code 78, and the fourth answer is still -4. So the pause is
    // decided from counts this snapshot does not read.
    EXPECT_EQ(answers, (std::vector<int>{-1, -1, -1, -4}));
}

// A logon row holds the operator only while the attachment that wrote it is there: a desk that
// crashed, or a row some old run left for another computer, locks nobody out.
TEST_F(SystemDatabaseTest, ALogonRowWhoseAttachmentIsGoneIsStale)
{
    // Commits so the second attachment can see operator 11.
    tr_.Commit();
    tr_.StartTransaction();
    {
        TFbDatabase other("other");
        other.SetDatabaseName(dir_.File("rwaccdef.fdb"));
        // The second attachment uses the same login as the fixture's.
        other.Params() = db_.Params();
        other.Connect();
        TFbTransaction tr(other, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT NUM FROM LOGONUSERTEST('DESK2', 10000, 11, 2, :PASWORD)");
        q.ParamByName("PASWORD").SetString("Ｐａｓｓ㈱1");
        q.Open();
        ASSERT_EQ(q.FieldByName("NUM").AsInteger(), 0);
        q.Close();
        tr.Commit();
        // While DESK2's attachment is open, its logon row keeps DESK1 out.
        EXPECT_EQ(Logon("DESK1", 11, "Ｐａｓｓ㈱1").num, -3) << "DESK2 is still attached";
        // The desk goes without logging off.
    }
    // A fresh transaction: the server's list of attachments is read once per transaction.
    tr_.Commit();
    tr_.StartTransaction();
    // DESK2's attachment ended with the scope, so its row no longer counts.
    EXPECT_EQ(Logon("DESK1", 11, "Ｐａｓｓ㈱1").num, 0);

    Exec("INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME) VALUES (10000, 12, 'clerk')");
    Exec("EXECUTE PROCEDURE SP_OPERATOR_SETPASSWORD(10000, 12, 'pw')");
    // A row for operator 12 from a computer that has no attachment at all.
    Exec("INSERT INTO LOGONUSERLIST (OPCODE, APPVERSION, GROUPID, LOGINCODE, PCNAME, LOGONTIME) "
         "VALUES (100000012, 2, 10000, 12, 'OLD-PC', '2019-04-01 09:00:00')");
    // The stale row does not block the logon, and the logon replaces it with DESK1's, as the query
    // below reads.
    EXPECT_EQ(Logon("DESK1", 12, "pw").num, 0);
    TFbQuery q(tr_);
    q.SetSQL("SELECT PCNAME FROM LOGONUSERLIST WHERE OPCODE = 100000012");
    q.Open();
    EXPECT_EQ(q.FieldByName("PCNAME").AsString(), "DESK1");
}

TEST_F(SystemDatabaseTest, PasswordsAreStoredAsSaltedHashesOnly)
{
    Exec("INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME) VALUES (10000, 12, 'clerk')");
    Exec("EXECUTE PROCEDURE SP_OPERATOR_SETPASSWORD(10000, 12, 'Ｐａｓｓ㈱1')");
    TFbQuery q(tr_);
    // Ordered by code: operator 11 comes first and operator 12 second, both with the same
    // password.
    q.SetSQL("SELECT PASSHASH FROM OPERATOR ORDER BY OPCODE");
    q.Open();
    const std::string first = q.FieldByName("PASSHASH").AsString();
    q.Next();
    const std::string second = q.FieldByName("PASSHASH").AsString();
    // The stored hash must start with '$'.
    EXPECT_EQ(first.rfind('$', 0), 0u) << first;
    EXPECT_EQ(first.find("Pass"), std::string::npos);
    EXPECT_NE(first, second);  // same password, different salt
    q.Close();

    TFbQuery bad(tr_);
    bad.SetSQL("EXECUTE PROCEDURE SP_OPERATOR_SETPASSWORD(10000, 99, 'x')");
    // Setting a password for an operator that does not exist raises an error instead of doing
    // nothing.
    EXPECT_THROW(bad.ExecSQL(), EFbError);
}

TEST_F(SystemDatabaseTest, DataListRowsAreNumberedOnFromTheHighestWithFourDigitFolders)
{
    // Each call returns only the rows it added, as (REC, folder path) pairs.
    auto insert = [&](int place, const std::string& path, int maxCount) {
        TFbQuery q(tr_);
        q.SetSQL("SELECT REC, PATHNAME FROM SP_DATALIST_INSERT(:REC,:PATH,:MAXCNT)");
        q.ParamByName("REC").SetInteger(place);
        q.ParamByName("PATH").SetString(path);
        q.ParamByName("MAXCNT").SetInteger(maxCount);
        std::vector<std::pair<int, std::string>> rows;
        for (q.Open(); !q.Eof(); q.Next())
            rows.emplace_back(q.FieldByName("REC").AsInteger(), q.FieldByName("PATHNAME").AsString());
        return rows;
    };
    using Rows = std::vector<std::pair<int, std::string>>;
    // MAXCNT caps the total. From an empty list, a cap of 3 adds REC 1 to 3, each folder being the
    // path plus its number in four digits.
    EXPECT_EQ(insert(0, "/srv/データ/data", 3), (Rows{{1, "/srv/データ/data/0001"}, {2, "/srv/データ/data/0002"},
                                                      {3, "/srv/データ/data/0003"}}));
    // With three rows already there, a cap of 5 adds only 4 and 5. A path with backslashes gets a
    // backslash before each folder.
    EXPECT_EQ(insert(0, "C:\\tessorzaimu\\data", 5), (Rows{{4, "C:\\tessorzaimu\\data\\0004"},
                                                           {5, "C:\\tessorzaimu\\data\\0005"}}));
    // Five rows already exist, so a cap of 5 adds nothing, whatever the path.
    EXPECT_TRUE(insert(0, "/srv/data", 5).empty());
    Exec("INSERT INTO DATAPLACEMAN (REC, NAME, PATH) VALUES (2, 'place', '/srv/p')");
    // A registered data place numbers its rows on its own, starting again at 1.
    EXPECT_EQ(insert(2, "/srv/p", 1), (Rows{{1, "/srv/p/0001"}}));

    TFbQuery q(tr_);
    // REC 2 from the first call is an empty slot: group 10000, no text and zero dates.
    q.SetSQL("SELECT GROUPID, ENTTEXT, NENDO, KISHU, KIMATU FROM DATALIST WHERE REC = 2");
    q.Open();
    EXPECT_EQ(q.FieldByName("GROUPID").AsInteger(), 10000);
    EXPECT_EQ(q.FieldByName("ENTTEXT").AsString(), "");
    EXPECT_EQ(q.FieldByName("KISHU").AsDate(), kZeroDate);
    EXPECT_EQ(q.FieldByName("KIMATU").AsDate(), kZeroDate);
    q.Close();
    // The row added for place 2 is recorded in DATALIST_EX under that place.
    q.SetSQL("SELECT COUNT(*) AS N FROM DATALIST_EX WHERE DATAPLACEREC = 2");
    q.Open();
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
}

// Calls FILEOPERATION once and returns its RESULT. One-path operations leave P2 empty.
int FileOperation(TFbTransaction& tr, const std::string& operation, const std::string& p1, const std::string& p2 = "")
{
    TFbQuery q(tr);
    q.SetSQL("SELECT RESULT FROM FILEOPERATION(:OP, :P1, :P2)");
    q.ParamByName("OP").SetString(operation);
    q.ParamByName("P1").SetString(p1);
    q.ParamByName("P2").SetString(p2);
    q.Open();
    return q.FieldByName("RESULT").AsInteger();
}

std::string ReadText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file in binary mode; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SystemDatabaseTest, FileOperationsWorkInsideTheInstallationsFolders)
{
    namespace fs = std::filesystem;
    auto op = [&](const std::string& operation, const std::string& p1, const std::string& p2 = "") {
        return FileOperation(tr_, operation, p1, p2);
    };
    const std::string set = dir_.File("共有 データ/0001");
    const std::string place = dir_.File("場所");
    const std::string file = dir_.File("rwaccdef.fdb");
    // Registers the data set's folder and a data place. These registrations are the folders the
    // operations below may touch.
    Exec("INSERT INTO DATALIST (REC, PASNAME) VALUES (1, '" + set + "')");
    Exec("INSERT INTO DATAPLACEMAN (REC, NAME, PATH) VALUES (3, 'place', '" + place + "')");

    // The data set's folder does not exist yet.
    EXPECT_EQ(op("DEXIST", set), 0);
    // Creating the subfolder also creates the missing data-set folder above it, as the next check
    // shows.
    EXPECT_EQ(op("MKDIR", set + "/sub"), 1);
    EXPECT_EQ(op("DEXIST", set), 1);
    EXPECT_EQ(op("FCOPY", file, set + "/copy.fdb"), 1);
    EXPECT_EQ(fs::file_size(set + "/copy.fdb"), fs::file_size(file));
    EXPECT_EQ(op("FCOPY", file, set + "/copy.fdb"), 0) << "a copy never replaces what is there";
    EXPECT_EQ(op("FLINK", set + "/copy.fdb", set + "/aside.fdb"), 1);
    // A second link to a name that already exists is refused.
    EXPECT_EQ(op("FLINK", set + "/copy.fdb", set + "/aside.fdb"), 0);
    EXPECT_EQ(op("RMDIR", set + "/sub"), 1);
    EXPECT_EQ(op("FDEL", set + "/copy.fdb"), 1);
    EXPECT_EQ(op("FEXIST", set + "/copy.fdb"), 0);
    EXPECT_EQ(op("MKPRIVATE", set + "/work"), 1);
    // MKPRIVATE makes a folder that only its owner can read, write and enter. A second call on the
    // same folder returns 0.
    EXPECT_EQ(fs::status(set + "/work").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(op("MKPRIVATE", set + "/work"), 0);
    EXPECT_EQ(op("MKDIR", place + "/0001"), 1);
    EXPECT_EQ(op("DEXIST", place), 1);
    // An operation name the function does not know raises an error instead of returning 0.
    EXPECT_THROW(op("FORMAT", set), EFbError);

    // Outside the folders, by "..", through links and at the files that are not a data set's: refused.
    const std::string outside = dir_.File("outside.txt");
    { std::ofstream(outside) << "private"; }
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    // up links back to the temporary folder, and planted.fdb links to a file outside; both links
    // sit inside the data set.
    fs::create_symlink(dir_.Path(), set + "/up");
    fs::create_symlink(outside, set + "/planted.fdb");
    const std::pair<std::string, std::vector<std::string>> refused[] = {
        {"FEXIST", {"/etc/passwd"}},
        {"FEXIST", {set + "/../../rwaccdef.fdb"}},
        {"FEXIST", {set + "/up/rwaccdef.fdb"}},
        {"FCOPY", {"/etc/passwd", set + "/passwd"}},
        {"FCOPY", {file, "/tmp/rwaccdef-copied.fdb"}},
        {"FCOPY", {set + "/up/outside.txt", set + "/leak.txt"}},
        {"FCOPY", {file, set + "/planted.fdb"}},
        {"FDEL", {file}},
        {"FDEL", {set + "/planted.fdb"}},
        {"FDEL", {set + "/up/outside.txt"}},
        {"RMDIR", {set}},
        {"MKDIR", {"relative/folder"}},
        {"MKDIR", {"/rendo-outside"}},
        {"FDEL", {"/"}},
        {"FREPLACE", {file, set + "/aside.fdb"}},
    };
    // Every refused request must return 0. paths[1] is passed only for two-path operations.
    for (const auto& [operation, paths] : refused)
        EXPECT_EQ(op(operation, paths[0], paths.size() > 1 ? paths[1] : ""), 0) << operation << " " << paths[0];
    EXPECT_EQ(ReadText(outside), "private") << "a planted link is never written through";
    // The system database itself survives the refused FDEL.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::is_symlink(set + "/planted.fdb"));
    EXPECT_FALSE(fs::exists(set + "/leak.txt"));
    EXPECT_FALSE(fs::exists("/tmp/rwaccdef-copied.fdb"));
    EXPECT_FALSE(fs::exists("/rendo-outside"));

    TFbQuery q(tr_);
    // The temporary folder holds the system database and must be reported as reachable.
    q.SetSQL("SELECT RESULT FROM DIRECTORYTEST(:P)");
    q.ParamByName("P").SetString(dir_.Path().string());
    q.Open();
    EXPECT_EQ(q.FieldByName("RESULT").AsInteger(), 1);
}

TEST_F(SystemDatabaseTest, EraTableHoldsTheFiveModernEras)
{
    TFbQuery q(tr_);
    q.SetSQL("SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO ORDER BY YEAROFFSET DESC");
    std::vector<std::string> names;
    // Each era appears as its name followed by its sign.
    for (q.Open(); !q.Eof(); q.Next())
        names.push_back(q.FieldByName("GNAME").AsString() + q.FieldByName("GSIGN").AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"令和R", "平成H", "昭和S", "大正T", "明治M"}));
}

TEST_F(SystemDatabaseTest, EventsAreLogged)
{
    TFbQuery q(tr_);
    q.SetSQL("EXECUTE PROCEDURE SP_SETEVENT(:EVENTNO, :OPCODE, :TXT)");
    q.ParamByName("EVENTNO").SetInteger(7);
    q.ParamByName("OPCODE").SetInteger(100000011);
    q.ParamByName("TXT").SetString("連動 ㈱");
    q.ExecSQL();
    q.SetSQL("SELECT EVENTNO, OPCODE, TXT FROM EVENTLOG");
    q.Open();
    ASSERT_FALSE(q.Eof());
    // Non-ASCII text is stored and read back unchanged.
    EXPECT_EQ(q.FieldByName("TXT").AsString(), "連動 ㈱");
    EXPECT_EQ(q.FieldByName("OPCODE").AsInteger(), 100000011);
}

TEST(SystemDatabaseServerTest, AServerLoadsTheSameModuleForLogonAndFiles)
{
    // Needs an external server; without one the test is skipped instead of failing.
    const std::optional<TestServer> server = FindTestServer();
    if (!server)
        GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    TempDir dir;
    TFbDatabase db("test");
    // A "host:path" name puts the database on that server, created with the server's SYSDBA login.
    CreateSystemDatabase(db, server->host + ":" + dir.File("rwaccdef.fdb"), TDbLogin{"SYSDBA", server->password});
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, JOBLEVEL) VALUES (10000, 21, 'remote', 1)");
    q.ExecSQL();
    q.SetSQL("EXECUTE PROCEDURE SP_OPERATOR_SETPASSWORD(10000, 21, :P)");
    q.ParamByName("P").SetString("secret");
    q.ExecSQL();
    q.SetSQL("SELECT NUM FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
    q.ParamByName("PCNAME").SetString("client");
    q.ParamByName("GROUPID").SetInteger(10000);
    q.ParamByName("OPCODE").SetInteger(21);
    q.ParamByName("APPVERSION").SetInteger(2);
    q.ParamByName("PASWORD").SetString("secret");
    q.Open();
    EXPECT_EQ(q.FieldByName("NUM").AsInteger(), 0);
    q.Close();
    q.SetSQL("SELECT RESULT FROM DIRECTORYTEST(:P)");
    q.ParamByName("P").SetString(dir.Path().string());
    q.Open();
    EXPECT_EQ(q.FieldByName("RESULT").AsInteger(), 1);
    q.Close();
    // The server's rights reach no further than the installation's folders.
    const std::string secret = dir.File("secret");
    { std::ofstream(secret) << "root only"; }
    std::filesystem::permissions(secret, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    // Each request reaches outside the installation's folders, so each must return 0 and leave
    // nothing behind.
    EXPECT_EQ(FileOperation(tr, "FCOPY", "/etc/shadow", dir.File("shadow")), 0);
    EXPECT_EQ(FileOperation(tr, "FCOPY", secret, "/tmp/rendo-secret-copied"), 0);
    EXPECT_EQ(FileOperation(tr, "FDEL", secret), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("shadow")));
    EXPECT_FALSE(std::filesystem::exists("/tmp/rendo-secret-copied"));
    EXPECT_TRUE(std::filesystem::exists(secret));
    tr.Commit();
}

// Any database on a server may declare a function on the module and hand it roots of its own; the
// installation's data folders (rendo_udr.conf beside the server's firebird.conf) still bound what
// the module touches, and the books of the installation are served as before.
TEST(SystemDatabaseServerTest, TheModuleKeepsToTheDataFoldersWhicheverDatabaseCallsIt)
{
    namespace fs = std::filesystem;
    if (!FindTestServer())
        GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    TempDir dir;
    const std::string data = dir.File("data");
    fs::create_directory(data);
    const std::string secret = dir.File("secret.txt");
    { std::ofstream(secret) << "root only"; }
    std::filesystem::permissions(secret, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);

    // Stays set for the whole test, from before the private server is made and started.
    ScopedEnv roots("RENDO_FB_DATA_ROOT", data);
    PrivateServer server(dir.File("server"));
    server.Start();
    const TDbLogin sysdba{"SYSDBA", server.Password()};

    TFbDatabase system("system");
    // The system database lies inside the data folder.
    CreateSystemDatabase(system, server.Host() + ":" + data + "/rwaccdef.fdb", sysdba);
    TFbTransaction tr(system, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    EXPECT_EQ(FileOperation(tr, "DEXIST", data), 1);
    EXPECT_EQ(FileOperation(tr, "MKDIR", data + "/0001"), 1);
    // Whoever holds the login may widen the data places; the module does not follow.
    {
        TFbQuery q(tr);
        q.SetSQL("INSERT INTO DATAPLACEMAN (REC, NAME, PATH) VALUES (3, 'wide', :P)");
        q.ParamByName("P").SetString(dir.Path().string());
        q.ExecSQL();
    }
    // Widening DATAPLACEMAN to the whole temporary folder still does not let the module copy a
    // file lying outside the data folder.
    EXPECT_EQ(FileOperation(tr, "FCOPY", secret, data + "/0001/copied.txt"), 0);
    tr.Commit();

    struct Case {
        std::string database, from, to;
    } cases[] = {
        {dir.File("other.fdb"), secret, dir.File("stolen.txt")},
        {dir.File("other.fdb"), data + "/rwaccdef.fdb", dir.File("stolen.fdb")},
        {data + "/other.fdb", secret, data + "/stolen.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database + " " + c.from);
        TFbDatabase other("other");
        other.SetDatabaseName(server.Host() + ":" + c.database);
        other.Params() = {"user_name=SYSDBA", "password=" + server.Password(), "lc_ctype=SJIS_0208"};
        // The first two cases share other.fdb, so it is created and given the function once, then
        // reconnected.
        if (!fs::exists(c.database)) {
            other.CreateDatabase();
            TFbTransaction dtr(other, {"read_committed", "rec_version", "nowait"});
            dtr.StartTransaction();
            TFbQuery declare(dtr);
            // Declares the module's file function directly, with roots the calling database
            // chooses.
            declare.SetSQL(
                "CREATE FUNCTION STEAL (OPERATION VARCHAR(10) CHARACTER SET ASCII,"
                " P1 VARCHAR(254) CHARACTER SET OCTETS, P2 VARCHAR(254) CHARACTER SET OCTETS,"
                " SYSTEMFILE VARCHAR(1024) CHARACTER SET OCTETS, ROOTS VARCHAR(16000) CHARACTER SET OCTETS,"
                " DATASETS VARCHAR(16000) CHARACTER SET OCTETS) RETURNS INTEGER"
                " EXTERNAL NAME 'rendo_udr!file_operation' ENGINE UDR");
            declare.ExecSQL();
            dtr.Commit();
        } else {
            other.Connect();
        }
        TFbTransaction otr(other, {"read_committed", "rec_version", "nowait"});
        otr.StartTransaction();
        TFbQuery q(otr);
        // Passes the whole temporary folder as both ROOTS and DATASETS.
        q.SetSQL("SELECT STEAL('FCOPY', :P1, :P2, :S, :R, :R) AS N FROM RDB$DATABASE");
        q.ParamByName("P1").SetString(c.from);
        q.ParamByName("P2").SetString(c.to);
        q.ParamByName("S").SetString(data + "/rwaccdef.fdb");
        q.ParamByName("R").SetString(dir.Path().string());
        q.Open();
        EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
        q.Close();
        otr.Commit();
        EXPECT_FALSE(fs::exists(c.to));
    }
    EXPECT_FALSE(fs::exists(data + "/0001/copied.txt"));

    // A server that has not been told its data folders serves no file at all.
    fs::remove(server.Dir() + "/rendo_udr.conf");
    TFbTransaction again(system, {"read_committed", "rec_version", "nowait"});
    again.StartTransaction();
    // A new transaction on the system database. With rendo_udr.conf gone, even its own data folder
    // is refused.
    EXPECT_EQ(FileOperation(again, "DEXIST", data), 0);
}

}  // namespace
}  // namespace rendo::test
