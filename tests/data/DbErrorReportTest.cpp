/*
 * Checks how database errors are reported. ReportDbError appends two CP932 lines per error to
 * ErrFbAccess.log in the log folder, replaces ErrFbAccess.txt with the latest pair, and shows a
 * box only when a message is given. ReportEngineError shows a box, writes FB_ERROR.TXT and appends
 * to FB_ERROR.LOG in the folder it is given. A consistency-check error sets the context
 * terminating, after which further reports neither log nor show anything. ReadCp932 decodes the
 * files for comparison, and Escaped lets fixed texts sit inside regular expressions.
 */
#include <gtest/gtest.h>

#include <regex>

#include "AtomicFile.h"
#include "Cp932.h"
#include "DataModuleFixture.h"
#include "FbError.h"
#include "RendoVersion.h"

namespace rendo {
namespace {

using test::DataModuleFixture;

// Returns empty text when the file cannot be read.
std::string ReadCp932(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return {};
    return FromCp932(bytes);
}

//! `text` as a regular expression that matches it alone.
std::string Escaped(const std::string& text) { return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); }

class DbErrorReportTest : public DataModuleFixture {};

TEST_F(DbErrorReportTest, AProvokedErrorWritesTheTwoLinesAndShowsTheDetails) {
    ctx.Selected.DataVersionText = "9.1.0";
    ASSERT_TRUE(dm->fnAccDatConnected());
    // Running the same insert twice provokes a key violation.
    try {
        auto q = dm->CreateAccQuery("ACCDAT");
        dm->IBTransactionDAT.StartTransaction();
        q->SetSQL("INSERT INTO ACCREG (AGROUP, ACODE) VALUES ('㈱', '①')");
        q->ExecSQL();
        q->ExecSQL();
        FAIL() << "expected a key violation";
    } catch (const EFbError& e) {
        dm->IBTransactionDAT.Rollback();
        ReportDbError(ctx, e, "TDM.Test", "保存に失敗しました。", true);
        ReportDbError(ctx, e, "TDM.Test", "", true);  // no message: logged silently
    }
    const std::string log = ReadCp932(ctx.Connection.LogDir + "/ErrFbAccess.log");
    const std::string last = ReadCp932(ctx.Connection.LogDir + "/ErrFbAccess.txt");
    // The first log line holds the timestamp, computer, operator, serial, app and data versions,
    // and the database name with its host prefix.
    const std::regex line1(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d,testpc,10011,Serial=,AppVer=)" + Escaped(kRendoVersion) + ",DBName=testpc:" +
                           CompanyFile() + R"(,DataVer=9\.1\.0)");
    const std::string line2Start = "Error=TDM.Test [335544665] (-803) （同じコードが登録されています。「PRIMARY KEY またはUNIQUE KEY 制約に違反」）,violation of PRIMARY or UNIQUE KEY constraint";
    std::vector<std::string> lines;
    // Splits on CRLF; text after the last CRLF is dropped, so only complete lines count.
    for (size_t s = 0, e; (e = log.find("\r\n", s)) != std::string::npos; s = e + 2) lines.push_back(log.substr(s, e - s));
    // Two reports of two lines each.
    ASSERT_EQ(lines.size(), 4u) << log;
    EXPECT_TRUE(std::regex_match(lines[0], line1)) << lines[0];
    EXPECT_EQ(lines[1].rfind(line2Start, 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("\"ACCREG\""), std::string::npos) << lines[1];
    // The .txt file holds only the second report.
    EXPECT_EQ(last, lines[2] + "\r\n" + lines[3] + "\r\n");

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("保存に失敗しました。\r\r[詳細情報]\rIBXエラーコード:335544665\rviolation of PRIMARY", 0), 0u)
        << boxes.Boxes()[0].text;
    EXPECT_NE(boxes.Boxes()[0].text.find("\r（同じコードが登録されています。"), std::string::npos);
    // An ordinary error does not start termination.
    EXPECT_FALSE(ctx.Terminating());
}

TEST_F(DbErrorReportTest, AConsistencyCheckEndsTheProgramAfterOneMessage) {
    ReportDbError(ctx, EFbError(335544333, -902, "internal Firebird consistency check (x)"), "TDM.Test", "", true);
    EXPECT_TRUE(ctx.Terminating());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "（isc 内部のソフトウェア一貫性チェック）\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。"
              "（[OK]後、何回かメッセージが表示される場合があります）\rアプリケーションが終了しましたら再起動して下さい。\r"
              "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r");

    // On the way out, further errors are neither logged nor shown.
    const std::string logFile = ctx.Connection.LogDir + "/ErrFbAccess.log";
    std::string before;
    ReadWholeFile(logFile, before);
    // This report carries a message, yet nothing is shown or logged.
    ReportDbError(ctx, EFbError(335544344, -902, "I/O error"), "TDM.Test", "もう一度", true);
    std::string after;
    ReadWholeFile(logFile, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(DbErrorReportTest, OtherErrorsAreLoggedWithCodeZeroAndNoLogIsWrittenWithoutALogFolder) {
    ReportDbError(ctx, std::runtime_error("基本設定(ACCDEF1)のレコードが見つかりませんでした。"), "TDM.fnGetAccInfo",
                  "基本情報の取得に失敗しました。\r", true);
    const std::string last = ReadCp932(ctx.Connection.LogDir + "/ErrFbAccess.txt");
    // Exceptions that are not engine errors are logged with code 0 and SQL code 0.
    EXPECT_NE(last.find("\r\nError=TDM.fnGetAccInfo [0] (0)  ,基本設定(ACCDEF1)のレコードが見つかりませんでした。\r\n"),
              std::string::npos)
        << last;
    ctx.Connection.LogDir.clear();
    // Without a log folder the call still returns normally, and with no message no box is added.
    ReportDbError(ctx, std::runtime_error("x"), "TDM.Test", {}, true);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(DbErrorReportTest, EngineErrorsGoToABoxAndTheEngineErrorFiles) {
    ctx.Selected.DataVersionText = "9.1.0";
    const std::string folder = dir.File("product");
    std::filesystem::create_directories(folder);
    ReportEngineError(ctx, EFbError(335544569, -204, "Dynamic SQL Error\nTable unknown"), "試算表読込", folder);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The box puts \r\n between parts, keeps the engine's own \n and adds a translated
    // description.
    EXPECT_EQ(boxes.Boxes()[0].text,
              "試算表読込\r\nErrCode<335544569>  SQLCODE<-204>\r\nDynamic SQL Error\nTable unknown\r\r\n（動的SQL エラー）\r\n");
    const std::string txt = ReadCp932(folder + "/FB_ERROR.TXT");
    // In the file the engine's \n becomes \r\n, and version, serial, server and database lines
    // follow.
    EXPECT_EQ(txt.rfind("試算表読込\r\nErrCode<335544569>  SQLCODE<-204>\r\nDynamic SQL Error\r\nTable unknown\r\n\r\n（動的SQL エラー）\r\n"
                        "PG_VERSION[" + std::string(kRendoVersion) + "]\r\nDB_VERSION[9.1.0]\r\nSerial[]\r\nServer[testpc]\r\nDatabaseName[]\r\n", 0),
              0u)
        << txt;
    EXPECT_NE(txt.find("\r\ntestpc\r\n10011\r\n"), std::string::npos);
    ReportEngineError(ctx, std::runtime_error("x"), "合計名称読込", folder);
    const std::string log = ReadCp932(folder + "/FB_ERROR.LOG");
    // The log holds the whole first report, followed by the second, where a non-engine error shows
    // code 0.
    EXPECT_NE(log.find(txt), std::string::npos);
    EXPECT_NE(log.find("合計名称読込\r\nErrCode<0>  SQLCODE<0>"), std::string::npos);
}

TEST(ErrorTexts, DateTextsAndCommaMessages) {
    using namespace std::chrono;
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped(boxes);
    TSessionContext ctx(&boxes);
    const FbTimestamp t = local_days{2019y / May / 1} + 9h + 5min + 30s;
    // Format 2 gives a two-digit year, 4 a four-digit year, and 0 adds hours and minutes;
    // kZeroDate gives empty text.
    EXPECT_EQ(FormatDateText(2, t), "19/05/01");
    EXPECT_EQ(FormatDateText(4, t), "2019/05/01");
    EXPECT_EQ(FormatDateText(0, t), "2019/05/01 09:05");
    EXPECT_EQ(FormatDateText(4, local_days{kZeroDate}), "");

    ShowCommaMessage(ctx, "一行目,二行目,");
    std::string many;
    for (int i = 0; i < 60; ++i) many += std::to_string(i) + ",";
    ShowCommaMessage(ctx, many);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    // Each comma becomes \r, and one more \r ends the text.
    EXPECT_EQ(boxes.Boxes()[0].text, "一行目\r二行目\r\r");
    // Sixty commas would give 61 \r by that rule; only 51 appear, so at most 50 items are shown.
    EXPECT_EQ(std::count(boxes.Boxes()[1].text.begin(), boxes.Boxes()[1].text.end(), '\r'), 51);
}

}  // namespace
}  // namespace rendo
