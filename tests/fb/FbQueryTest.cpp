/*
 * Runs TFbDatabase, TFbTransaction and TFbQuery against a temporary Firebird database. Queries
 * take SQL with named parameters, set values through ParamByName and read fields by name or index.
 * Each test starts its transaction before running statements and commits or rolls back to end it.
 * Ending a transaction, disconnecting or destroying the database leaves queries inactive and makes
 * later calls throw EFbClientError. The tests cover value round trips, CP932 storage, error codes,
 * isolation, procedure outputs, dropping a database, the page-cache parameter and attaching over
 * TCP.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Cp932.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "SqlScript.h"
#include "TempDatabase.h"

namespace rendo {
namespace {

using namespace std::chrono;
using test::TempDatabase;

// The fixture creates the ITEMS table in SetUp, so each test starts from an empty table.
class FbQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunSqlScript(t.db,
                     "CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, CODE CHAR(6), NAME VARCHAR(40),"
                     " SMALL SMALLINT, BIG BIGINT, AMOUNT NUMERIC(16,4), RATE NUMERIC(9,2), DDATE DATE, STAMP TIMESTAMP,"
                     " MEMO BLOB SUB_TYPE TEXT, FLAG BOOLEAN, DREAL DOUBLE PRECISION);");
    }
    // Declared before tr because the transaction is built on t.db; the reverse order would pass an
    // unconstructed database.
    TempDatabase t;
    // Options go into the transaction; the last argument is its name.
    TFbTransaction tr{t.db, {"read_committed", "rec_version", "nowait"}, "IBTransactionTEST"};
};

TEST_F(FbQueryTest, ValuesRoundTripExactlyAndTextIsStoredAsCp932Bytes) {
    tr.StartTransaction();
    TFbQuery ins(tr);
    // AddSQL appends to the text set by SetSQL, forming one INSERT statement.
    ins.SetSQL("INSERT INTO ITEMS (ID, CODE, NAME, SMALL, BIG, AMOUNT, RATE, DDATE, STAMP, MEMO, FLAG, DREAL)");
    ins.AddSQL("VALUES (:ID, :CODE, :NAME, :SMALL, :BIG, :AMOUNT, :RATE, :DDATE, :STAMP, :MEMO, :FLAG, :DREAL)");
    const int64_t maxAmount = 999999999999999999LL;  // the widest NUMERIC(16,4) the engine stores: 18 digits
    ins.ParamByName("ID").SetInteger(1);
    ins.ParamByName("CODE").SetString("A1");
    ins.ParamByName("NAME").SetString("㈱テスト①～");
    ins.ParamByName("SMALL").SetInteger(-7);
    ins.ParamByName("BIG").SetInt64(-9000000000000000001LL);
    // SetMoney takes an integer scaled by 10^4, so 123400 below stands for 12.34.
    ins.ParamByName("AMOUNT").SetMoney(maxAmount);
    ins.ParamByName("RATE").SetMoney(123400);  // 12.34
    ins.ParamByName("DDATE").SetDate(2020y / February / 29);
    // 1234us is read back as 1200us below, since timestamps keep tenths of a millisecond.
    ins.ParamByName("STAMP").SetTimestamp(local_days{2019y / May / 1} + 13h + 5min + 9s + 1234us);
    ins.ParamByName("MEMO").SetLines({"一行目", "", "三行目"});
    ins.ParamByName("FLAG").SetBoolean(true);
    ins.ParamByName("DREAL").SetDouble(0.5);
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);
    ins.ParamByName("ID").SetInteger(2);
    // The second row reuses the statement; Clear makes each value NULL instead of repeating row 1.
    for (const char* n : {"CODE", "NAME", "SMALL", "BIG", "AMOUNT", "RATE", "DDATE", "STAMP", "MEMO", "FLAG", "DREAL"})
        ins.ParamByName(n).Clear();
    ins.ParamByName("AMOUNT").SetMoney(-1);
    ins.ExecSQL();
    tr.Commit();

    tr.StartTransaction();
    TFbQuery q(tr);
    // Casting NAME to OCTETS yields the stored bytes unconverted, which must equal the CP932 form.
    q.SetSQL("SELECT I.*, CAST(NAME AS VARCHAR(40) CHARACTER SET OCTETS) AS RAWNAME FROM ITEMS I ORDER BY ID");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("code").AsString(), "A1");  // CHAR(6) comes back without its padding
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "㈱テスト①～");
    EXPECT_EQ(q.FieldByName("RAWNAME").AsString(), ToCp932("㈱テスト①～"));
    EXPECT_EQ(q.FieldByName("SMALL").AsInteger(), -7);
    EXPECT_EQ(q.FieldByName("BIG").AsInt64(), -9000000000000000001LL);
    // A value outside int range throws instead of being truncated.
    EXPECT_THROW(q.FieldByName("BIG").AsInteger(), EFbClientError);
    EXPECT_EQ(q.FieldByName("AMOUNT").AsMoney(), maxAmount);
    // Money text keeps all four fraction digits: 999999999999999999 becomes 99999999999999.9999.
    EXPECT_EQ(q.FieldByName("AMOUNT").AsString(), "99999999999999.9999");
    EXPECT_EQ(q.FieldByName("RATE").AsMoney(), 123400);
    // AsInt64 drops the fraction of 12.34, giving 12.
    EXPECT_EQ(q.FieldByName("RATE").AsInt64(), 12);
    EXPECT_EQ(q.FieldByName("DDATE").AsDate(), 2020y / February / 29);
    EXPECT_EQ(q.FieldByName("STAMP").AsTimestamp(), local_days{2019y / May / 1} + 13h + 5min + 9s + 1200us);
    // Timestamp text uses slashes and has no fraction of a second.
    EXPECT_EQ(q.FieldByName("STAMP").AsString(), "2019/05/01 13:05:09");
    EXPECT_EQ(q.FieldByName("MEMO").AsLines(), (std::vector<std::string>{"一行目", "", "三行目"}));
    EXPECT_TRUE(q.FieldByName("FLAG").AsBoolean());
    EXPECT_EQ(q.FieldByName("DREAL").AsDouble(), 0.5);
    EXPECT_THROW(q.FieldByName("DREAL").AsMoney(), EFbClientError);  // never an amount through a double
    // An unknown column throws at lookup, before any As... call.
    EXPECT_THROW(q.FieldByName("NOPE"), EFbClientError);

    q.Next();
    ASSERT_FALSE(q.Eof());
    // A NULL field reads as an empty string, zero, kZeroDate or an empty list.
    EXPECT_TRUE(q.FieldByName("NAME").IsNull());
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "");
    EXPECT_EQ(q.FieldByName("BIG").AsInt64(), 0);
    EXPECT_EQ(q.FieldByName("DDATE").AsDate(), kZeroDate);
    EXPECT_TRUE(q.FieldByName("MEMO").AsLines().empty());
    EXPECT_EQ(q.FieldByName("AMOUNT").AsMoney(), -1);
    // The smallest amount, -1 at scale 4, prints as -0.0001.
    EXPECT_EQ(q.FieldByName("AMOUNT").AsString(), "-0.0001");
    q.Next();
    EXPECT_TRUE(q.Eof());
    tr.Commit();
    EXPECT_FALSE(q.Active());  // ending the transaction closes its cursors
}

TEST_F(FbQueryTest, TextWithoutCp932FormIsRefusedNamingTheParameter) {
    tr.StartTransaction();
    TFbQuery ins(tr);
    ins.SetSQL("INSERT INTO ITEMS (ID, NAME) VALUES (1, :NAME)");
    // Setting the value does not throw; the refusal comes from ExecSQL and names the parameter.
    ins.ParamByName("NAME").SetString("😀");
    try {
        ins.ExecSQL();
        FAIL() << "expected EncodingError";
    } catch (const EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("NAME"), std::string::npos) << e.what();
    }
}

TEST_F(FbQueryTest, DatabaseErrorsCarryFirebirdCodeAndSqlcode) {
    tr.StartTransaction();
    TFbQuery ins(tr);
    ins.SetSQL("INSERT INTO ITEMS (ID) VALUES (:ID)");
    ins.ParamByName("ID").SetInteger(5);
    ins.ExecSQL();
    try {
        // Re-running with ID 5 violates the primary key: code 335544665, SQLCODE -803.
        ins.ExecSQL();
        FAIL() << "expected a key violation";
    } catch (const EFbError& e) {
        EXPECT_EQ(e.ErrorCode(), 335544665);
        EXPECT_EQ(e.SQLCode(), -803);
        EXPECT_NE(e.Message().find("PRIMARY"), std::string::npos) << e.Message();
    }
    TFbQuery bad(tr);
    // An unknown column fails on Open with the dynamic SQL code and SQLCODE -206.
    bad.SetSQL("SELECT NOSUCH FROM ITEMS");
    try {
        bad.Open();
        FAIL() << "expected a dynamic SQL error";
    } catch (const EFbError& e) {
        EXPECT_EQ(e.ErrorCode(), kFbErrDynamicSql);
        EXPECT_EQ(e.SQLCode(), -206);
    }

    TFbDatabase missing("missing");
    // A database in a missing directory fails with the I/O code and SQLCODE -902 and stays
    // disconnected.
    missing.SetDatabaseName(t.dir.File("none/nothing.fdb"));
    test::SetTestParams(missing);
    try {
        missing.Connect();
        FAIL() << "expected an I/O error";
    } catch (const EFbError& e) {
        EXPECT_EQ(e.ErrorCode(), kFbErrIo);
        EXPECT_EQ(e.SQLCode(), -902);
    }
    EXPECT_FALSE(missing.Connected());
}

TEST_F(FbQueryTest, TransactionStatesAndEndingsAreHonoured) {
    TFbQuery q(tr);
    q.SetSQL("SELECT COUNT(*) AS RECCNT FROM ITEMS");
    EXPECT_THROW(q.Open(), EFbClientError);  // not active

    tr.StartTransaction();
    EXPECT_TRUE(tr.Active());
    // Starting an already active transaction throws.
    EXPECT_THROW(tr.StartTransaction(), EFbClientError);
    TFbQuery ins(tr);
    ins.SetSQL("INSERT INTO ITEMS (ID) VALUES (:ID)");
    ins.ParamByName("ID").SetInteger(1);
    ins.ExecSQL();
    // The rolled-back insert is why the count below is 0.
    tr.Rollback();
    EXPECT_FALSE(tr.Active());

    tr.StartTransaction();
    q.Open();
    EXPECT_EQ(q.FieldByName("RECCNT").AsInteger(), 0);
    // Inserted after counting, left uncommitted before the disconnect.
    ins.ExecSQL();
    // Disconnecting rolls back what was not committed.
    t.db.Disconnect();
    EXPECT_FALSE(tr.Active());
    EXPECT_FALSE(q.Active());
    // The query cannot reopen while its transaction is inactive.
    EXPECT_THROW(q.Open(), EFbClientError);
    t.db.Connect();
    tr.StartTransaction();
    q.Open();
    // Still 0 after reconnecting: the uncommitted insert was discarded.
    EXPECT_EQ(q.FieldByName("RECCNT").AsInteger(), 0);
    tr.Commit();

    TFbTransaction wrong(t.db, {"read_committed", "sometimes"});
    // The unknown option is rejected when the transaction starts, not when it is constructed.
    EXPECT_THROW(wrong.StartTransaction(), EFbClientError);
}

TEST_F(FbQueryTest, SnapshotSeesOneStateWhileReadCommittedSeesNewRows) {
    // A concurrency transaction keeps the state it saw at start for all its reads.
    TFbTransaction snapshot(t.db, {"concurrency", "nowait"});
    snapshot.StartTransaction();
    TFbQuery count(snapshot);
    count.SetSQL("SELECT COUNT(*) FROM ITEMS");
    count.Open();
    EXPECT_EQ(count.Field(0).AsInteger(), 0);

    tr.StartTransaction();
    TFbQuery ins(tr);
    ins.SetSQL("INSERT INTO ITEMS (ID) VALUES (1)");
    ins.ExecSQL();
    tr.Commit();

    count.Open();
    // Reopening in the same snapshot still sees 0 although the insert is committed.
    EXPECT_EQ(count.Field(0).AsInteger(), 0);
    snapshot.Commit();
    snapshot.StartTransaction();
    count.Open();
    // Only a new transaction sees the committed row.
    EXPECT_EQ(count.Field(0).AsInteger(), 1);
}

TEST(FbDatabaseLifetime, StatementOutlivingItsDatabaseFailsCleanly) {
    test::TempDir dir;
    std::unique_ptr<TFbQuery> left;
    {
        TFbDatabase db("IBDatabaseX");
        db.SetDatabaseName(dir.File("x.fdb"));
        test::SetTestParams(db);
        db.CreateDatabase();
        TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
        db.SetDefaultTransaction(&tr);
        tr.StartTransaction();
        // A query built from the database uses the default transaction set just above.
        left = std::make_unique<TFbQuery>(db);
        left->SetSQL("SELECT 1 FROM RDB$DATABASE");
        left->Open();
        EXPECT_EQ(left->Field(0).AsInteger(), 1);
    }
    // Leaving the block destroys tr and then db; the remaining query is closed and Open throws
    // instead of using the freed handles.
    EXPECT_FALSE(left->Active());
    EXPECT_THROW(left->Open(), EFbClientError);
}

TEST(FbDatabaseLifetime, ExecuteProcedureOutputsAreTheOnlyRow) {
    TempDatabase t;
    RunSqlScript(t.db,
                 "SET TERM ^ ;\n"
                 "CREATE PROCEDURE TWICE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = :X * 2; END^\n"
                 "SET TERM ; ^\n");
    TFbTransaction tr(t.db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("EXECUTE PROCEDURE TWICE(:X)");
    q.ParamByName("X").SetInteger(21);
    // ExecSQL on EXECUTE PROCEDURE makes the outputs one row: Y = 21 * 2 = 42, then Eof.
    q.ExecSQL();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("Y").AsInteger(), 42);
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST(FbDatabaseLifetime, DropDatabaseRemovesTheFile) {
    TempDatabase t;
    ASSERT_TRUE(std::filesystem::exists(t.Path()));
    // Dropping disconnects and deletes the database file.
    t.db.DropDatabase();
    EXPECT_FALSE(t.db.Connected());
    EXPECT_FALSE(std::filesystem::exists(t.Path()));
}

TEST(FbDatabaseLifetime, ThePageCacheTakesACountOfPagesAndNothingElse) {
    TempDatabase t;
    t.db.Disconnect();
    // Each call opens a new attachment with extra parameters and reads the page-buffer count it
    // got.
    const auto pages = [&](const std::vector<std::string>& extra) {
        TFbDatabase db("IBDatabaseCACHE");
        db.SetDatabaseName(t.Path());
        test::SetTestParams(db);
        for (const std::string& p : extra) db.Params().push_back(p);
        db.Connect();
        return SelectInteger(db, "SELECT MON$PAGE_BUFFERS FROM MON$DATABASE");
    };
    const std::optional<int64_t> engineDefault = pages({});
    EXPECT_EQ(pages({"cache_pages=300"}), 300);
    // The default differs from 300, so the previous line proves the parameter took effect.
    EXPECT_NE(engineDefault, 300);
    // Configuration text from a parameter must never carry a second setting or a nonsense size.
    for (const char* bad : {"cache_pages=", "cache_pages=0", "cache_pages=-5", "cache_pages=300\nRemoteAccess=false",
                            "cache_pages=300 ", "cache_pages=12345678"})
        EXPECT_THROW(pages({bad}), EFbClientError) << bad;
}

TEST(FbServer, HostNamesGoToTheServerOverTcp) {
    std::optional<test::TestServer> server = test::FindTestServer();
    // Without a configured server the test is skipped, not failed.
    if (!server) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    test::TempDir dir;
    TFbDatabase db("IBDatabaseSRV");
    // A host prefix before the path makes the attachment go over TCP, which MON$REMOTE_PROTOCOL
    // reports as TCPv4.
    db.SetDatabaseName(server->host + ":" + dir.File("srv.fdb"));
    db.Params() = {"user_name=SYSDBA", "password=" + server->password, "lc_ctype=SJIS_0208"};
    db.CreateDatabase();
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    q.Open();
    EXPECT_EQ(q.Field(0).AsString(), "TCPv4");
    tr.Commit();
    db.DropDatabase();

    TFbDatabase wrong("IBDatabaseSRV2");
    wrong.SetDatabaseName(server->host + ":" + dir.File("srv.fdb"));
    // A wrong password must fail with the login error code 335544472.
    wrong.Params() = {"user_name=SYSDBA", "password=wrong", "lc_ctype=SJIS_0208"};
    try {
        wrong.Connect();
        FAIL() << "expected a login failure";
    } catch (const EFbError& e) {
        EXPECT_EQ(e.ErrorCode(), 335544472);
    }
}

}  // namespace
}  // namespace rendo
