#include "IntermediateFileCheck.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "FiguresText.h"

namespace rendo {
namespace {

std::string Golden(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(std::string(RENDO_GOLDEN_DIR) + "/" + name, bytes)) << name;
    return bytes;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(IntermediateFileCheckTest, AFileTheExportWroteReadsBackWithItsFigures) {
    const TFileVerdict v = VerifyIntermediateFile(Golden("ug13-0001-q1.xml"));
    ASSERT_TRUE(v.ok) << v.fault;
    EXPECT_EQ(v.clientName, "サンプル商事株式会社");
    ASSERT_GT(v.figures.size(), 60u);
    EXPECT_EQ(v.figures[0].code, "111");
    EXPECT_EQ(v.figures[0].name, "現金");
    EXPECT_EQ(v.figures[2].subs.size(), 4u);
    EXPECT_EQ(v.figures[2].subs[0].code, " ");
    // The table shows what the file holds, sub-accounts under their account.
    const std::string table = FormatFigures(v.figures, TFiguresFormat::Text);
    EXPECT_NE(table.find("113    普通預金"), std::string::npos) << table;
    EXPECT_NE(table.find("  001    みずほ銀行"), std::string::npos) << table;
}

TEST(IntermediateFileCheckTest, NamesComeBackAsTheUserWroteThem) {
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPORT><SYSTEM/><BASIC><KOMONSAKINAME>A&amp;amp;B</KOMONSAKINAME>"
        "</BASIC><DATA><KANJYOKAMOKU Count=\"1\"><KANJYOKAMOKU_CODE>1</KANJYOKAMOKU_CODE><KANJYOKAMOKU_NAME>&amp;lt;X&amp;gt;"
        "</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>-7</KANJYOKAMOKU_ZANDAKA></KANJYOKAMOKU></DATA></REPORT>\n";
    const TFileVerdict v = VerifyIntermediateFile(file);
    ASSERT_TRUE(v.ok) << v.fault;
    EXPECT_EQ(v.clientName, "A&B");
    EXPECT_EQ(v.figures.at(0).name, "<X>");
    EXPECT_EQ(v.figures.at(0).balance, Money::FromUnits(-7));
}

TEST(IntermediateFileCheckTest, FaultsAreRefusedWithTheirPlace) {
    const std::string good = Golden("ug13-0001-q1.xml");
    const struct {
        const char* what;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"broken counter", Replaced(good, "<KANJYOKAMOKU Count=\"2\">", "<KANJYOKAMOKU Count=\"3\">"),
         "line 2: KANJYOKAMOKU Count=\"3\" where 2 follows"},
        {"sub-account counter", Replaced(good, "<HOJYOKAMOKU Count=\"2\">", "<HOJYOKAMOKU Count=\"1\">"),
         "line 2: HOJYOKAMOKU Count=\"1\" where 2 follows"},
        {"byte outside CP932", Replaced(good, "<KANJYOKAMOKU_NAME>", "<KANJYOKAMOKU_NAME>\xFF"),
         "line 2, byte "},
        {"no DATA", good.substr(0, good.find("<DATA>")) + "</REPORT>\n", "line 2: REPORT lacks DATA after BASIC"},
        {"a code missing", Replaced(good, "<KANJYOKAMOKU_CODE>111</KANJYOKAMOKU_CODE>", ""),
         "line 2: KANJYOKAMOKU 1 lacks KANJYOKAMOKU_CODE"},
        {"an empty code", Replaced(good, "<KANJYOKAMOKU_CODE>111</KANJYOKAMOKU_CODE>", "<KANJYOKAMOKU_CODE/>"),
         "line 2: KANJYOKAMOKU_CODE is empty"},
        {"a fraction of a yen", Replaced(good, "<KANJYOKAMOKU_ZANDAKA>", "<KANJYOKAMOKU_ZANDAKA>0.5"),
         "line 2: KANJYOKAMOKU_ZANDAKA \"0.5"},
        {"another declaration", Replaced(good, "Shift_JIS", "UTF-8"), "line 1: the file does not start with"},
        {"cut short", good.substr(0, good.size() / 2), "line 2: not well-formed XML"},
        {"a section renamed", Replaced(Replaced(good, "<SYSTEM>", "<SYSTEMX>"), "</SYSTEM>", "</SYSTEMX>"),
         "line 2: REPORT lacks SYSTEM"},
    };
    for (const auto& c : cases) {
        const TFileVerdict v = VerifyIntermediateFile(c.bytes);
        EXPECT_FALSE(v.ok) << c.what;
        EXPECT_EQ(v.fault.rfind(c.fault, 0), 0u) << c.what << ": " << v.fault;
        EXPECT_TRUE(v.figures.empty()) << c.what;
    }
}

// A spreadsheet runs a cell that starts like a formula; the apostrophe makes it text. Balances
// stay numbers, negative ones too.
TEST(FiguresTextTest, CsvTextThatASpreadsheetWouldRunStartsWithAnApostrophe) {
    const struct {
        const char* text;
        const char* cell;
    } cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+81", "'+81"},
        {"-売上値引", "'-売上値引"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tA", "'\tA"},
        {"\rA", "\"'\rA\""},
        {"=1,2", "\"'=1,2\""},
        {"現金=預金", "現金=預金"},
        {" =1", "\" =1\""},
    };
    for (const auto& c : cases) {
        const std::vector<TAccountFigure> figures = {
            {c.text, c.text, 1, "B", Money::FromUnits(-123), {{c.text, c.text, Money::FromUnits(-5)}}}};
        const std::string cell = c.cell;
        EXPECT_EQ(FormatFigures(figures, TFiguresFormat::Csv), "\xEF\xBB\xBF科目コード,補助コード,名称,残高\r\n" + cell + ",," +
                                                                   cell + ",-123\r\n" + cell + "," + cell + "," + cell +
                                                                   ",-5\r\n")
            << c.text;
    }
}

TEST(FiguresTextTest, ShownInTerminalEscapesWhatWouldDriveTheTerminal) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"㈱①～ 現金", "㈱①～ 現金"},
        {"\x1B[2J\x08\x7F", "\\x1B[2J\\x08\\x7F"},
        {"\t\r\n", "\\x09\\x0D\\x0A"},
        {"\xC2\x9B" "31m", "\\u009B31m"},  // the one-character CSI
        {"12\u202E34\u202A\u2066\u2069\u061C\u200F\u2028", "12\\u202E34\\u202A\\u2066\\u2069\\u061C\\u200F\\u2028"},
        {"\xFF\xE3\x81", "\\xFF\\xE3\\x81"},        // not UTF-8, and cut inside a character
        {"\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},  // an overlong form, a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(ShownInTerminal(c.text), c.shown) << c.text;
}

// The table goes to a terminal: names from a file or the books never reach it raw.
TEST(FiguresTextTest, TheTableShowsNamesEscaped) {
    const std::vector<TAccountFigure> figures = {
        {"1\x1B]0;x\x07", "現金\u202E01", 1, "B", Money::FromUnits(-123), {{"\x08", "A\u2066B", Money::FromUnits(5)}}}};
    const std::string table = FormatFigures(figures, TFiguresFormat::Text);
    EXPECT_NE(table.find("1\\x1B]0;x\\x07  現金\\u202E01"), std::string::npos) << table;
    EXPECT_NE(table.find("  \\x08"), std::string::npos) << table;
    EXPECT_NE(table.find("  A\\u2066B"), std::string::npos) << table;
    EXPECT_NE(table.find("-123\n"), std::string::npos) << table;
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }), 0);
}

TEST(FiguresTextTest, CsvAndJsonQuoteWhatNeedsIt) {
    const std::vector<TAccountFigure> figures = {
        {"111", "現金, 小口", 1, "B", Money::FromUnits(1200), {{" ", "\"本店\"", Money::FromUnits(-3)}}}};
    EXPECT_EQ(FormatFigures(figures, TFiguresFormat::Csv),
              "\xEF\xBB\xBF科目コード,補助コード,名称,残高\r\n111,,\"現金, 小口\",1200\r\n111,\" \",\"\"\"本店\"\"\",-3\r\n");
    EXPECT_EQ(FormatFigures(figures, TFiguresFormat::Json),
              "{\"accounts\":[\n {\"code\":\"111\",\"name\":\"現金, 小口\",\"balance\":1200,\"subAccounts\":[{\"code\":\" \","
              "\"name\":\"\\\"本店\\\"\",\"balance\":-3}]}\n]}\n");
}

}  // namespace
}  // namespace rendo
