/*
 * Tests that VerifyIntermediateFile reads an export file back and refuses a faulty one, and that
 * FormatFigures and ShownInTerminal render the figures it yields. VerifyIntermediateFile takes the
 * raw bytes and returns a TFileVerdict: when ok, the client's name and the accounts with their
 * sub-accounts in file order; otherwise a fault text starting with its place, with the figures
 * left empty. Inputs come from three sources: golden files edited in one place by Replaced, small
 * files built by FileWith and Account, or a file written through TXmlSaveDoc and WriteDataNode.
 * FormatFigures turns the figures into a text table, CSV or JSON, with optional prior-year
 * columns.
 */
#include "IntermediateFileCheck.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "FiguresText.h"
#include "TUtiwakesyoDataMake.h"
#include "TXmlSaveDoc.h"

namespace rendo {
namespace {

// A missing golden file fails the test but still returns whatever was read, so the cases after it
// run and fail with their own messages.
std::string Golden(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(std::string(RENDO_GOLDEN_DIR) + "/" + name, bytes)) << name;
    return bytes;
}

// Only the first occurrence is replaced. If `from` is absent, the test fails and the text comes
// back unchanged, so an edit that did not land shows up instead of quietly testing the good file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(IntermediateFileCheckTest, AFileTheExportWroteReadsBackWithItsFigures) {
    // The q1 golden file is the one the export wrote, so the expected code and name come from the
    // sample books.
    const TFileVerdict v = VerifyIntermediateFile(Golden("ug13-0001-q1.xml"));
    ASSERT_TRUE(v.ok) << v.fault;
    EXPECT_EQ(v.clientName, "サンプル商事株式会社");
    ASSERT_GT(v.figures.size(), 60u);
    EXPECT_EQ(v.figures[0].code, "111");
    EXPECT_EQ(v.figures[0].name, "現金");
    // The third figure is an account with four sub-accounts, and the first sub-account's code is a
    // single space, kept as written rather than trimmed.
    EXPECT_EQ(v.figures[2].subs.size(), 4u);
    EXPECT_EQ(v.figures[2].subs[0].code, " ");
    // The table shows what the file holds, sub-accounts under their account.
    const std::string table = FormatFigures(v.figures, TFiguresFormat::Text);
    // In the text table an account's code is padded to a column, and its sub-accounts sit two
    // spaces further in.
    EXPECT_NE(table.find("113    普通預金"), std::string::npos) << table;
    EXPECT_NE(table.find("  001    みずほ銀行"), std::string::npos) << table;
}

//! A file with the header sections of the sample files around `data` (the content of DATA).
std::string FileWith(const std::string& client, const std::string& data) {
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPORT><SYSTEM><GYOUMUPREFIX>UG13</GYOUMUPREFIX>"
           "<VERSION>1</VERSION><FUNCTIONID>1</FUNCTIONID><CONNECTEDPROGRAMVER>9.0.0</CONNECTEDPROGRAMVER>"
           "<PROGRAMNAME></PROGRAMNAME><PROGRAMVER></PROGRAMVER></SYSTEM><BASIC><KOMONSAKINAME>" +
           client + "</KOMONSAKINAME><JIGYOUNENDOFROM>20240401</JIGYOUNENDOFROM><JIGYOUNENDOTO>20250331</JIGYOUNENDOTO>"
                    "</BASIC><DATA>" +
           data + "</DATA></REPORT>\n";
}

// Always a single account with code 1 and Count 1, so only the name and the balance vary between
// cases.
std::string Account(const std::string& name, const std::string& balance) {
    return "<KANJYOKAMOKU Count=\"1\"><KANJYOKAMOKU_CODE>1</KANJYOKAMOKU_CODE><KANJYOKAMOKU_NAME>" + name +
           "</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>" + balance + "</KANJYOKAMOKU_ZANDAKA></KANJYOKAMOKU>";
}

TEST(IntermediateFileCheckTest, NamesComeBackAsTheUserWroteThem) {
    // Names are escaped twice. "&amp;amp;" parses as XML to "&amp;", and the checker decodes that
    // a second time to "&", so "A&amp;amp;B" comes back as "A&B" and "&amp;lt;X&amp;gt;" as "<X>".
    const TFileVerdict v = VerifyIntermediateFile(FileWith("A&amp;amp;B", Account("&amp;lt;X&amp;gt;", "-7")));
    ASSERT_TRUE(v.ok) << v.fault;
    EXPECT_EQ(v.clientName, "A&B");
    EXPECT_EQ(v.figures.at(0).name, "<X>");
    EXPECT_EQ(v.figures.at(0).balance, Money::FromUnits(-7));
}

// The writer rounds the largest balances Money holds to a yen beyond what it holds in whole yen;
// such a file reads back, and anything larger is refused rather than overflowing.
TEST(IntermediateFileCheckTest, TheLargestBalancesTheWriterCanWriteReadBack) {
    // Two balances at the edge either way and one just inside should read back. 999999999999999 is
    // beyond the edge and must be refused with the exact message below, not wrap around.
    for (const std::string text : {"922337203685478", "-922337203685478", "922337203685477", "999999999999999"}) {
        const TFileVerdict v = VerifyIntermediateFile(FileWith("", Account("X", text)));
        if (text == "999999999999999") {
            EXPECT_EQ(v.fault, "line 2: KANJYOKAMOKU_ZANDAKA \"999999999999999\" is beyond the largest balance, "
                               "922337203685478 yen either way");
            continue;
        }
        ASSERT_TRUE(v.ok) << text << ": " << v.fault;
        // YenText of the parsed Money gives back the same digits, so the edge values survive the
        // round trip unchanged.
        EXPECT_EQ(YenText(v.figures.at(0).balance), text);
    }
}

// Whatever the writer takes, a parser reads back: texts with every character XML allows in one,
// the double escaping, line breaks and tabs (in the client's name: account names refuse them).
TEST(IntermediateFileCheckTest, WhatTheWriterTakesReadsBackUnchanged) {
    // The client's name mixes a tab, a newline, a carriage return, an escaped ampersand, text that
    // looks like CDATA and a numeric character reference. Each of these must come back byte for
    // byte after writing and reading.
    const std::string client = "㈱\tタブ\n改行\r復帰 &amp; <![CDATA[ ]]> &#12849;";
    const std::vector<TAccountFigure> figures = {
        {"111", "A&B<C>\"'", 1, "B", Money::FromUnits(1), {{" ", "]]>\xEE\x80\x80①～", Money::FromUnits(-2)}}},
        {"-1", "&amp;&#x41;", 1, "B", Money(), {}}};
    TXmlSaveDoc xml("1.0", "Shift_JIS", "");
    auto system = xml.AddNode(xml.CreateRootNode("REPORT", ""), "SYSTEM");
    for (const char* name : {"GYOUMUPREFIX", "VERSION", "FUNCTIONID", "CONNECTEDPROGRAMVER", "PROGRAMNAME", "PROGRAMVER"})
        xml.AddTextNode(system, name, std::string(name) == "GYOUMUPREFIX" ? "UG13" : "\r\n");
    auto basic = xml.AddNode(nullptr, "BASIC");
    xml.AddTextNode(basic, "KOMONSAKINAME", client);
    xml.AddTextNode(basic, "JIGYOUNENDOFROM", "20240401");
    xml.AddTextNode(basic, "JIGYOUNENDOTO", "20250331");
    WriteDataNode(xml, figures);
    // The bytes TXmlSaveDoc saves go straight to the checker, with no golden file in between.
    const TFileVerdict v = VerifyIntermediateFile(xml.SaveToBytes());
    ASSERT_TRUE(v.ok) << v.fault;
    EXPECT_EQ(v.clientName, client);
    ASSERT_EQ(v.figures.size(), 2u);
    EXPECT_EQ(v.figures[0].name, figures[0].name);
    EXPECT_EQ(v.figures[0].subs.at(0).name, figures[0].subs[0].name);
    EXPECT_EQ(v.figures[1].name, figures[1].name);
}

// Each case changes the good golden file in one place, or builds a small file, and gives the start
// of the fault it must cause.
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
        {"an empty name", FileWith("", Account("", "1")), "line 2: KANJYOKAMOKU_NAME is empty"},
        {"an empty code", Replaced(good, "<KANJYOKAMOKU_CODE>111</KANJYOKAMOKU_CODE>", "<KANJYOKAMOKU_CODE/>"),
         "line 2: KANJYOKAMOKU_CODE is empty"},
        {"a fraction of a yen", Replaced(good, "<KANJYOKAMOKU_ZANDAKA>", "<KANJYOKAMOKU_ZANDAKA>0.5"),
         "line 2: KANJYOKAMOKU_ZANDAKA \"0.5"},
        {"another declaration", Replaced(good, "Shift_JIS", "UTF-8"), "line 1: the file does not start with"},
        {"cut short", good.substr(0, good.size() / 2), "line 2: not well-formed XML"},
        {"a section renamed", Replaced(Replaced(good, "<SYSTEM>", "<SYSTEMX>"), "</SYSTEM>", "</SYSTEMX>"),
         "line 2: REPORT lacks SYSTEM"},
        {"a balance beyond Money", Replaced(good, ">2291245<", ">922337203685479<"),
         "line 2: KANJYOKAMOKU_ZANDAKA \"922337203685479\" is beyond the largest balance"},
        {"a raw control character", Replaced(good, "<KANJYOKAMOKU_NAME>", "<KANJYOKAMOKU_NAME>\x1B"),
         "line 2: not well-formed XML: PCDATA invalid Char value 27"},
        {"a character outside CP932 as a reference", Replaced(good, "<KANJYOKAMOKU_NAME>", "<KANJYOKAMOKU_NAME>&#x1F600;"),
         "line 2: KANJYOKAMOKU_NAME holds \"\xF0\x9F\x98\x80\" as a character reference"},
        {"a direction override as a reference", Replaced(good, "<KOMONSAKINAME>", "<KOMONSAKINAME>&#x202E;"),
         "line 2: KOMONSAKINAME holds \"\\u202E\" as a character reference"},
        {"an empty SYSTEM", good.substr(0, good.find("<SYSTEM>")) + "<SYSTEM></SYSTEM>" + good.substr(good.find("<BASIC>")),
         "line 2: SYSTEM lacks GYOUMUPREFIX"},
        {"an empty BASIC", good.substr(0, good.find("<BASIC>")) + "<BASIC/>" + good.substr(good.find("<DATA>")),
         "line 2: BASIC lacks KOMONSAKINAME"},
        {"BASIC without the year", Replaced(good, "<JIGYOUNENDOTO>20250331</JIGYOUNENDOTO>", ""),
         "line 2: BASIC lacks JIGYOUNENDOTO after JIGYOUNENDOFROM"},
        {"a date that is none", Replaced(good, "<JIGYOUNENDOFROM>20240401", "<JIGYOUNENDOFROM>20240431"),
         "line 2: JIGYOUNENDOFROM \"20240431\" is not a date written yyyymmdd"},
        {"another layout", Replaced(good, ">UG13<", ">HJ13<"), "line 2: GYOUMUPREFIX \"HJ13\" is not UG13"},
        {"an attribute besides Count", Replaced(good, "<KANJYOKAMOKU Count=\"1\">", "<KANJYOKAMOKU Count=\"1\" x=\"\">"),
         "line 2: the attribute x has no place in KANJYOKAMOKU"},
        {"a namespace", Replaced(good, "<REPORT>", "<REPORT xmlns=\"urn:x\">"), "line 2: a namespace has no place in REPORT"},
        {"a processing instruction", Replaced(good, "<REPORT>", "\n<?x y?>\n<REPORT>"),
         "line 3: a processing instruction has no place in the file"},
        {"a comment", Replaced(good, "<DATA>", "<DATA><!-- x -->"), "line 2: a comment has no place in the file"},
        {"a document type", Replaced(good, "<REPORT>", "\n\n<!DOCTYPE REPORT>\n<REPORT>"),
         "line 4: a document type has no place in the file"},
        {"blank lines after REPORT", good + "\n\n", "line 3: bytes after the end of REPORT"},
        {"a comment after REPORT", good + "<!-- -->\n", "line 3: a comment has no place in the file"},
        {"text after REPORT", good + "x", "line 3: not well-formed XML"},
    };
    // Every refusal must give a fault and no figures. The verdict's readError stays empty because
    // these are faults of content, not of reading the file.
    for (const auto& c : cases) {
        const TFileVerdict v = VerifyIntermediateFile(c.bytes);
        EXPECT_FALSE(v.ok) << c.what;
        EXPECT_EQ(v.fault.rfind(c.fault, 0), 0u) << c.what << ": " << v.fault;
        EXPECT_TRUE(v.figures.empty()) << c.what;
        EXPECT_TRUE(v.readError.empty()) << c.what;
    }
}

// A place the parser has not got (a document type has no line of its own) is left out, never
// given as line -1 or 0.
TEST(IntermediateFileCheckTest, APlaceIsRealOrLeftOut) {
    const std::string good = Golden("ug13-0001-q1.xml");
    // Three inputs: a document type with an internal entity, the file cut just before </REPORT>,
    // and only its first 41 bytes.
    for (const std::string& bytes : {Replaced(good, "<REPORT>", "<!DOCTYPE REPORT [<!ENTITY e \"x\">]><REPORT>"),
                                     good.substr(0, good.find("</REPORT>")), std::string(good.substr(0, 41))}) {
        const TFileVerdict v = VerifyIntermediateFile(bytes);
        EXPECT_FALSE(v.ok);
        EXPECT_EQ(v.fault.find("line -"), std::string::npos) << v.fault;
        EXPECT_EQ(v.fault.find("line 0"), std::string::npos) << v.fault;
    }
}

// A spreadsheet runs a cell that starts like a formula; the apostrophe makes it text. Balances
// stay numbers, negative ones too.
TEST(FiguresTextTest, CsvTextThatASpreadsheetWouldRunStartsWithAnApostrophe) {
    // The pairs are text and the CSV cell expected for it. A cell that starts with =, +, -, @, a
    // tab or a CR gets an apostrophe in front. A cell holding a comma, a quote or a CR is also put
    // in double quotes, with inner quotes doubled.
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
    // Each text serves at once as account code, name, sub-account code and sub-account name. The
    // account row leaves its sub-code column empty, and balances stay plain numbers, -123 and -5,
    // with no apostrophe.
    for (const auto& c : cases) {
        const std::vector<TAccountFigure> figures = {
            {c.text, c.text, 1, "B", Money::FromUnits(-123), {{c.text, c.text, Money::FromUnits(-5)}}}};
        const std::string cell = c.cell;
        // The CSV starts with a UTF-8 byte order mark and a header row, and every row ends with CR
        // LF.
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
    // The account code carries a terminal escape sequence and the names carry direction overrides.
    // All of them must be shown escaped in the table.
    const std::vector<TAccountFigure> figures = {
        {"1\x1B]0;x\x07", "現金\u202E01", 1, "B", Money::FromUnits(-123), {{"\x08", "A\u2066B", Money::FromUnits(5)}}}};
    const std::string table = FormatFigures(figures, TFiguresFormat::Text);
    EXPECT_NE(table.find("1\\x1B]0;x\\x07  現金\\u202E01"), std::string::npos) << table;
    EXPECT_NE(table.find("  \\x08"), std::string::npos) << table;
    EXPECT_NE(table.find("  A\\u2066B"), std::string::npos) << table;
    EXPECT_NE(table.find("-123\n"), std::string::npos) << table;
    // Apart from newlines, no byte below 0x20 reaches the table.
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x20; }), 0);
}

// In CSV the sub-account code " " is quoted, and so is a name with a comma; quotes inside are
// doubled. JSON writes the same quotes as \" and lists sub-accounts inside their account.
TEST(FiguresTextTest, CsvAndJsonQuoteWhatNeedsIt) {
    const std::vector<TAccountFigure> figures = {
        {"111", "現金, 小口", 1, "B", Money::FromUnits(1200), {{" ", "\"本店\"", Money::FromUnits(-3)}}}};
    EXPECT_EQ(FormatFigures(figures, TFiguresFormat::Csv),
              "\xEF\xBB\xBF科目コード,補助コード,名称,残高\r\n111,,\"現金, 小口\",1200\r\n111,\" \",\"\"\"本店\"\"\",-3\r\n");
    EXPECT_EQ(FormatFigures(figures, TFiguresFormat::Json),
              "{\"accounts\":[\n {\"code\":\"111\",\"name\":\"現金, 小口\",\"balance\":1200,\"subAccounts\":[{\"code\":\" \","
              "\"name\":\"\\\"本店\\\"\",\"balance\":-3}]}\n]}\n");
}

// Last year beside this year: the new cells close each row, whatever the format; a rate only where
// it means something; a row of an account last year did not have, or a year not on record, stays
// empty and the output says the latter once.
TEST(FiguresTextTest, LastYearClosesEachRow) {
    // Sub-account -1 goes from 2 to -3 and 002 from 0 to 7, so neither has a rate. Account 215
    // goes from 40 to 0, which gives -100.0.
    const std::vector<TAccountFigure> figures = {
        {"111", "現金", 1, "B", Money::FromUnits(1200), {{"-1", "=本店", Money::FromUnits(-3)}, {"002", "支店", Money::FromUnits(7)}}},
        {"123", "貸倒引当金", 2, "B", Money::FromUnits(-150), {}},
        {"215", "短期借入金", 3, "B", Money::FromUnits(0), {}},
        {"999", "新科目", 1, "B", Money::FromUnits(5), {}},
    };
    // prior.accounts is keyed by account code, prior.subs by the pair of account code and
    // sub-account code. onRecord must be set, or no prior figures are shown at all.
    TPriorYear prior;
    prior.onRecord = true;
    prior.accounts = {{"111", Money::FromUnits(1000)}, {"123", Money::FromUnits(-100)}, {"215", Money::FromUnits(40)}};
    prior.subs = {{{"111", "-1"}, Money::FromUnits(2)}, {{"111", "002"}, Money::FromUnits(0)}};
    // 111: +20.0 %; its sub-account -1 turned negative (no rate), 002 had nothing (no rate);
    // 123 (a contra account, negative as written) grew by half of last year's size: -50.0 %;
    // 215 went to zero: -100.0 %; 999 was not there last year.
    EXPECT_EQ(FormatFigures(figures, TFiguresFormat::Csv, &prior),
              "\xEF\xBB\xBF科目コード,補助コード,名称,残高,前期同期,増減,増減率\r\n"
              "111,,現金,1200,1000,200,20.0\r\n"
              "111,'-1,'=本店,-3,2,-5,\r\n"
              "111,002,支店,7,0,7,\r\n"
              "123,,貸倒引当金,-150,-100,-50,-50.0\r\n"
              "215,,短期借入金,0,40,-40,-100.0\r\n"
              "999,,新科目,5,,,\r\n");
    // In JSON an account's priorBalance, change and changeRate come after its subAccounts, a
    // missing rate is written as null, and priorYearOnRecord closes the object.
    const std::string json = FormatFigures({figures[0]}, TFiguresFormat::Json, &prior);
    EXPECT_EQ(json, "{\"accounts\":[\n {\"code\":\"111\",\"name\":\"現金\",\"balance\":1200,\"subAccounts\":["
                    "{\"code\":\"-1\",\"name\":\"=本店\",\"balance\":-3,\"priorBalance\":2,\"change\":-5,\"changeRate\":null},"
                    "{\"code\":\"002\",\"name\":\"支店\",\"balance\":7,\"priorBalance\":0,\"change\":7,\"changeRate\":null}],"
                    "\"priorBalance\":1000,\"change\":200,\"changeRate\":20.0}\n],\"priorYearOnRecord\":true}\n");
    const std::string table = FormatFigures(figures, TFiguresFormat::Text, &prior);
    // With a prior year the table header gains three columns, and every row keeps its earlier
    // columns in the same place.
    EXPECT_EQ(table.substr(0, table.find('\n')), "コード  科目名      残高  前期同期  増減  増減率");
    EXPECT_NE(table.find("111    現金        1200      1000   200    20.0\n"), std::string::npos) << table;
    // A row with no prior figure ends right after its balance, with no trailing spaces.
    EXPECT_NE(table.find("999    新科目         5\n"), std::string::npos) << table;
    // The note that last year is not on record appears only when onRecord is false.
    EXPECT_EQ(table.find("前期の記録がありません"), std::string::npos) << table;

    // The same rates to one decimal, rounded half away from zero, on the exact amounts.
    const std::vector<TAccountFigure> third = {{"1", "a", 1, "B", Money::FromUnits(2), {}}};
    TPriorYear three;
    three.onRecord = true;
    three.accounts = {{"1", Money::FromUnits(3)}};
    // Worked: 2 against 3 is a change of -1, and -1/3 is -33.33 %, which rounds to -33.3.
    EXPECT_EQ(FormatFigures(third, TFiguresFormat::Csv, &three), "\xEF\xBB\xBF科目コード,補助コード,名称,残高,前期同期,増減,増減率\r\n1,,a,2,3,-1,-33.3\r\n");

    // A default TPriorYear counts as not on record. The prior columns stay in the output, but
    // every row leaves them empty.
    const TPriorYear none;  // a first year: not on record
    const std::string csv = FormatFigures(figures, TFiguresFormat::Csv, &none);
    EXPECT_NE(csv.find("\r\n111,,現金,1200,,,\r\n"), std::string::npos) << csv;
    EXPECT_TRUE(FormatFigures(figures, TFiguresFormat::Json, &none).ends_with("],\"priorYearOnRecord\":false}\n"));
    const std::string empty = FormatFigures(figures, TFiguresFormat::Text, &none);
    // The text table says once, on its last line, that last year is not on record, instead of
    // marking each row.
    EXPECT_TRUE(empty.ends_with("999    新科目         5\n前期同期: 前期の記録がありません\n")) << empty;
}

}  // namespace
}  // namespace rendo
