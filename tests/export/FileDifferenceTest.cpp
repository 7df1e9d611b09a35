// What changed between two intermediate files, and the office report's page over a run.

#include "FileDifference.h"

#include <gtest/gtest.h>

#include "Cp932.h"
#include "OfficeReport.h"

namespace rendo {
namespace {

// A sub-account as the test writes it into a file; the balance is text placed in the element
// exactly as given.
struct TSub {
    std::string code, name, balance;
};
// An account whose sub-accounts are written inside its own KANJYOKAMOKU element, after its
// balance.
struct TAcc {
    std::string code, name, balance;
    std::vector<TSub> subs;
};

//! The bytes of an intermediate file of `client` holding `accounts`, counters in order.
std::string FileOf(const std::string& client, const std::vector<TAcc>& accounts, const std::string& yearTo = "20250331") {
    std::string data;
    // Account counters run from 1 across the whole file.
    int n = 0;
    for (const TAcc& a : accounts) {
        data += "<KANJYOKAMOKU Count=\"" + std::to_string(++n) + "\"><KANJYOKAMOKU_CODE>" + a.code +
                "</KANJYOKAMOKU_CODE><KANJYOKAMOKU_NAME>" + a.name + "</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>" + a.balance +
                "</KANJYOKAMOKU_ZANDAKA>";
        // Sub-account counters restart at 1 for each account.
        int m = 0;
        for (const TSub& s : a.subs)
            data += "<HOJYOKAMOKU Count=\"" + std::to_string(++m) + "\"><HOJYOKAMOKU_CODE>" + s.code +
                    "</HOJYOKAMOKU_CODE><HOJYOKAMOKU_NAME>" + s.name + "</HOJYOKAMOKU_NAME><HOJYOKAMOKU_ZANDAKA>" + s.balance +
                    "</HOJYOKAMOKU_ZANDAKA></HOJYOKAMOKU>";
        data += "</KANJYOKAMOKU>";
    }
    // Only the client name and the year's end vary in the header, so these two are the only header
    // fields a comparison here can report. The whole text is converted to CP932 to match the
    // Shift_JIS declaration.
    return ToCp932("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPORT><SYSTEM><GYOUMUPREFIX>UG13</GYOUMUPREFIX>"
                   "<VERSION>1</VERSION><FUNCTIONID>1</FUNCTIONID><CONNECTEDPROGRAMVER>9.0.0</CONNECTEDPROGRAMVER>"
                   "<PROGRAMNAME>テッサー財務</PROGRAMNAME><PROGRAMVER>9.2.1</PROGRAMVER></SYSTEM><BASIC><KOMONSAKINAME>" +
                   client + "</KOMONSAKINAME><JIGYOUNENDOFROM>20240401</JIGYOUNENDOFROM><JIGYOUNENDOTO>" + yearTo +
                   "</JIGYOUNENDOTO></BASIC><DATA>" + data + "</DATA></REPORT>\n");
}

// A refused file adds a non-fatal failure with the verifier's fault, but the verdict is still
// returned so the comparison can run.
TFileVerdict Read(const std::string& bytes) {
    TFileVerdict v = VerifyIntermediateFile(bytes);
    EXPECT_TRUE(v.ok) << v.fault;
    return v;
}

// Account 113's balance of 500 equals its two sub-accounts, 300 + 200.
const std::vector<TAcc> kBooks = {
    {"111", "現金", "100", {}},
    {"113", "普通預金", "500", {{"001", "みずほ銀行", "300"}, {"002", "りそな銀行", "200"}}},
    {"511", "売上高", "-1000", {}},
};

//! One line a difference: kind, codes, names, balances and difference, as the JSON says them.
std::string Lines(const TFileDifference& d) {
    std::string out;
    // Header differences come first, then entries in the order CompareFiles gives them.
    for (const THeaderDifference& h : d.header) out += "header " + h.field + " " + h.oldValue + ">" + h.newValue + "\n";
    for (const TEntryDifference& e : d.entries) {
        // Any kind that is neither Added nor Removed prints as "changed", so a rename with an
        // unchanged balance also reads "changed" here.
        const char* kind = e.kind == TEntryDifference::Kind::Added ? "added" : e.kind == TEntryDifference::Kind::Removed ? "removed" : "changed";
        // A missing balance prints "-", and Difference treats it as zero. For example, the removed
        // 113/001 prints "300>-" with a difference of -300.
        out += std::string(kind) + " " + e.account + (e.sub.empty() ? "" : "/" + e.sub) + " " + e.oldName + ">" + e.newName +
               " " + (e.oldBalance ? YenText(*e.oldBalance) : "-") + ">" + (e.newBalance ? YenText(*e.newBalance) : "-") +
               " " + YenText(e.Difference()) + "\n";
    }
    return out;
}

TEST(FileDifferenceTest, ListsExactlyWhatChangedByAccountAndSubAccountCode) {
    // The books are taken by value, so each case edits its own copy and kBooks stays the same for
    // every case.
    auto with = [](std::vector<TAcc> books, auto change) {
        change(books);
        return books;
    };
    const struct {
        const char* what;
        std::string newFile;
        std::string expected;
    } cases[] = {
        {"the same", FileOf("サンプル商事", kBooks), ""},
        {"a balance", FileOf("サンプル商事", with(kBooks, [](auto& b) { b[0].balance = "130"; })), "changed 111 現金>現金 100>130 30\n"},
        {"a sub-account's balance and its account's",
         FileOf("サンプル商事", with(kBooks, [](auto& b) { b[1].balance = "450"; b[1].subs[1].balance = "150"; })),
         "changed 113 普通預金>普通預金 500>450 -50\nchanged 113/002 りそな銀行>りそな銀行 200>150 -50\n"},
        {"a name", FileOf("サンプル商事", with(kBooks, [](auto& b) { b[2].name = "売上"; })), "changed 511 売上高>売上 -1000>-1000 0\n"},
        {"a sub-account added and one removed",
         FileOf("サンプル商事", with(kBooks, [](auto& b) { b[1].subs[0] = {"003", "三井住友銀行", "300"}; })),
         "added 113/003 >三井住友銀行 ->300 300\nremoved 113/001 みずほ銀行> 300>- -300\n"},
        {"an account removed", FileOf("サンプル商事", with(kBooks, [](auto& b) { b.erase(b.begin()); })),
         "removed 111 現金> 100>- -100\n"},
        {"the header", FileOf("サンプル商事株式会社", kBooks, "20250630"),
         "header KOMONSAKINAME サンプル商事>サンプル商事株式会社\nheader JIGYOUNENDOTO 20250331>20250630\n"},
    };
    // The earlier file is read once and compared with every case's new file.
    const TFileVerdict before = Read(FileOf("サンプル商事", kBooks));
    for (const auto& c : cases) {
        const TFileDifference d = CompareFiles(before, Read(c.newFile));
        EXPECT_EQ(Lines(d), c.expected) << c.what;
        // Same() must hold exactly when no line is printed.
        EXPECT_EQ(d.Same(), c.expected.empty()) << c.what;
    }
}

TEST(FileDifferenceTest, ACodeWrittenTwiceIsMatchedWithItsLikeInTurn) {
    // Code 111 appears twice. Like codes are paired in order, first with first and second with
    // second, so only the second pair differs: 250 - 200 = 50.
    const std::vector<TAcc> twice = {{"111", "現金", "100", {}}, {"111", "現金", "200", {}}};
    const std::vector<TAcc> later = {{"111", "現金", "100", {}}, {"111", "現金", "250", {}}};
    EXPECT_EQ(Lines(CompareFiles(Read(FileOf("A", twice)), Read(FileOf("A", later)))), "changed 111 現金>現金 200>250 50\n");
}

TEST(FileDifferenceTest, FormatsSayTheSameInEveryForm) {
    // The new file keeps only 111, renamed and at -5 (a difference of -5 - 100 = -105). 113, its
    // two sub-accounts and 511 are removed, so five entries differ in all.
    const TFileDifference d = CompareFiles(Read(FileOf("A", kBooks)), Read(FileOf("A", {{"111", "=現金\"", "-5", {}}})));
    const std::string json = FormatDifference(d, TFiguresFormat::Json);
    // An account entry has a null sub, and the quote in the name is escaped as \" in the JSON.
    EXPECT_NE(json.find("{\"kind\":\"renamed+changed\",\"account\":\"111\",\"sub\":null,\"oldName\":\"現金\","
                        "\"newName\":\"=現金\\\"\",\"oldBalance\":100,\"newBalance\":-5,\"difference\":-105}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"kind\":\"removed\",\"account\":\"113\",\"sub\":\"001\""), std::string::npos) << json;
    // rfind at position 0 checks that the JSON starts with this prefix.
    EXPECT_EQ(json.rfind("{\"same\":false,", 0), 0u) << json;
    // The CSV doubles the quote, leaves the sub-account field empty and ends rows with CR LF.
    const std::string csv = FormatDifference(d, TFiguresFormat::Csv);
    // A name that a spreadsheet would run as a formula is text there.
    EXPECT_NE(csv.find("renamed+changed,111,,現金,\"'=現金\"\"\",100,-5,-105\r\n"), std::string::npos) << csv;
    const std::string table = FormatDifference(d, TFiguresFormat::Text);
    // The text table writes the name between quotes as it stands, without escaping the quote
    // inside.
    EXPECT_NE(table.find("111  \"現金\" -> \"=現金\"\"  100 -> -5  (-105)"), std::string::npos) << table;
    EXPECT_NE(table.find("0 header fields and 5 accounts or sub-accounts differ"), std::string::npos) << table;
    // An empty difference gives a single sentence.
    EXPECT_EQ(FormatDifference({}, TFiguresFormat::Text), "the files hold the same\n");
}

TEST(OfficeReportTest, TextsFromTheBooksAreTextNeverMarkup) {
    // The string combines markup, an ampersand, both quote marks, a terminal escape sequence and
    // the right-to-left override U+202E.
    const std::string hostile = "<script>alert(1)</script>&\"'\x1B[31m\xE2\x80\xAE";
    TOfficeReport report;
    report.folder = "/office/<files>";
    TReportDataSet s;
    s.no = "1";
    s.code = "C'1";
    s.name = hostile;
    s.fiscalYear = "第5期";
    s.state = TReportDataSet::State::Written;
    s.file = "/office/<files>/0001-a&b.xml";
    s.inspected = true;
    s.priorOnRecord = true;
    TBooksFinding f;
    f.kind = TBooksFinding::Kind::NoName;
    f.account = "<b>";
    s.findings = {f};
    // The two amounts -5 and 1000 give the change of -1,005 checked at the end.
    s.largest = {{"111", hostile, Money::FromUnits(-5), Money::FromUnits(1000)}};
    s.hadEarlierFile = true;
    // A header difference whose new value is the hostile text, with no entries.
    s.sinceEarlier = TFileDifference{{{"KOMONSAKINAME", "<i>", hostile}}, {}};
    report.sets = {s};
    const std::string page = OfficeReportHtml(report, "/office");
    // "'1" catches an unescaped quote from the code C'1, and "a&b" catches an unencoded ampersand
    // in the file name.
    for (const char* markup : {"<script", "<b>", "<i>", "\x1B", "\xE2\x80\xAE", "'1", "a&b"})
        EXPECT_EQ(page.find(markup), std::string::npos) << markup;
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;&#39;\\x1B[31m\\u202E"), std::string::npos);
    // The link is made relative to "/office", with <, > and & percent-encoded.
    EXPECT_NE(page.find("href=\"%3Cfiles%3E/0001-a%26b.xml\""), std::string::npos);
    // The change of △1,005 in red, in the row and on its bar.
    EXPECT_NE(page.find("<span class=n>△1,005</span>"), std::string::npos);
    EXPECT_NE(page.find("fill=\"#c62828\">△1,005</text>"), std::string::npos);
}

TEST(OfficeReportTest, LargestChangesAreTheTenLargestEitherWay) {
    std::vector<TAccountFigure> figures;
    TPriorYear prior;
    prior.onRecord = true;
    for (int i = 1; i <= 12; ++i) {
        TAccountFigure a;
        a.code = std::to_string(100 + i);
        // For example, i = 3 gives 1003 against 1000 (+3), and i = 4 gives 960 (-40).
        a.balance = Money::FromUnits(i % 2 ? 1000 + i : 1000 - 10 * i);  // odd ones grow by i, even ones shrink by 10i
        figures.push_back(a);
        if (i != 12) prior.accounts[a.code] = Money::FromUnits(1000);  // 112 was not there last year
    }
    const std::vector<TYearChange> largest = LargestChanges(figures, prior);
    std::string codes;
    for (const TYearChange& c : largest) codes += c.code + " ";
    // Changes by size: 112 counts its whole 880 (no prior), then 110:100, 108:80, 106:60, 104:40,
    // 102:20, 111:11, 109:9, 107:7, 105:5. Accounts 103 and 101 fall outside the ten.
    EXPECT_EQ(codes, "112 110 108 106 104 102 111 109 107 105 ");
    prior.onRecord = false;
    // With no prior year on record, no change is listed at all.
    EXPECT_TRUE(LargestChanges(figures, prior).empty());
}

}  // namespace
}  // namespace rendo
