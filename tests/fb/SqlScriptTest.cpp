/*
 * Tests the script support on temporary databases. SplitSqlScript cuts a script into statements,
 * each with the line it starts on; it follows SET TERM and ignores terminators inside literals,
 * comments and procedure bodies. RunSqlScript applies the statements in order. On failure it
 * prefixes the message with "file:line: " and keeps the engine's error code, and work left
 * uncommitted is rolled back.
 */
#include <gtest/gtest.h>

#include "FbError.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "SqlScript.h"
#include "TempDatabase.h"

namespace rendo {
namespace {

using test::TempDatabase;

TEST(SplitSqlScript, TerminatorsInsideLiteralsCommentsAndBodiesDoNotSplit) {
    const std::string script =
        "/* header; with a terminator */\n"
        "SET SQL DIALECT 3;\n"
        "-- a comment; here\n"
        "CREATE TABLE T (A VARCHAR(10) DEFAULT ';--');\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P RETURNS (X INTEGER) AS\n"
        "BEGIN\n"
        "  X = 1; /* ^ in a comment */\n"
        "  SUSPEND;\n"
        "END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO T VALUES ('a''^;b');\n"
        "COMMIT;";
    std::vector<SqlScriptStatement> s = SplitSqlScript(script);
    // Comments and the SET TERM lines give no statements, so five remain.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].text, "SET SQL DIALECT 3");
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[1].text, "CREATE TABLE T (A VARCHAR(10) DEFAULT ';--')");
    EXPECT_EQ(s[1].line, 4);
    EXPECT_EQ(s[2].line, 6);
    EXPECT_EQ(s[2].text.substr(s[2].text.size() - 3), "END");
    EXPECT_NE(s[2].text.find("X = 1; /* ^ in a comment */"), std::string::npos);
    // The doubled quote stays doubled, and neither '^' nor ';' inside the literal splits the
    // statement.
    EXPECT_EQ(s[3].text, "INSERT INTO T VALUES ('a''^;b')");
    EXPECT_EQ(s[3].line, 12);
    // The last statement has no line break after it and is still returned.
    EXPECT_EQ(s[4].text, "COMMIT");
}

TEST(RunSqlScript, AppliesDefinitionsProceduresAndDataInOrder) {
    TempDatabase t;
    // SET NAMES lets the Japanese literals be stored. The two-character terminator "!!" is
    // honoured, and ';' is restored for the last insert.
    RunSqlScript(t.db,
                 "SET NAMES SJIS_0208;\n"
                 "CREATE TABLE GENGO (GNAME VARCHAR(10), YEAROFFSET INTEGER);\n"
                 "INSERT INTO GENGO VALUES ('令和', 2019);\n"
                 "COMMIT;\n"
                 "SET TERM !! ;\n"
                 "CREATE PROCEDURE NEWEST RETURNS (GNAME VARCHAR(10)) AS\n"
                 "DECLARE VARIABLE Y INTEGER;\n"
                 "BEGIN\n"
                 "  SELECT FIRST 1 GNAME, YEAROFFSET FROM GENGO ORDER BY YEAROFFSET DESC INTO :GNAME, :Y;\n"
                 "  SUSPEND;\n"
                 "END!!\n"
                 "SET TERM ; !!\n"
                 "INSERT INTO GENGO VALUES ('平成', 1989);\n");
    TFbTransaction tr(t.db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT (SELECT COUNT(*) FROM GENGO) AS N, GNAME FROM NEWEST");
    q.Open();
    // Both rows count, including the one inserted after the terminator was switched back. NEWEST
    // picks the largest YEAROFFSET, 2019, and so its name.
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("GNAME").AsString(), "令和");
}

TEST(RunSqlScript, FailureNamesTheLineKeepsTheCodeAndRollsBackOpenWork) {
    TempDatabase t;
    try {
        RunSqlScript(t.db,
                     "CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY);\n"
                     "INSERT INTO T VALUES (1);\n"
                     "\n"
                     "INSERT INTO T VALUES (1);\n",
                     "t.sql");
        FAIL() << "expected a key violation";
    } catch (const EFbError& e) {
        // The engine's own error code passes through unchanged.
        EXPECT_EQ(e.ErrorCode(), 335544665);
        // rfind with position 0 matches only at the start, so the message must begin with the
        // prefix.
        EXPECT_EQ(std::string(e.what()).rfind("t.sql:4: ", 0), 0u) << e.what();
    }
    TFbTransaction tr(t.db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT COUNT(*) FROM T");  // the definition was committed, the insert was not
    q.Open();
    EXPECT_EQ(q.Field(0).AsInteger(), 0);
    tr.Commit();

    // A CREATE DATABASE in a script is refused with std::runtime_error or a type derived from it.
    EXPECT_THROW(RunSqlScript(t.db, "CREATE DATABASE 'x.fdb';"), std::runtime_error);
}

}  // namespace
}  // namespace rendo
