/*
 * Tests the DATA section writer of TUtiwakesyoDataMake, along with the name trimming and the
 * balance texts it relies on. The fixture fills BalanceTable and SortTable directly, with no
 * database read. Written runs WriteDataNode into a fresh REPORT document and records any
 * EDataExportError. It returns whatever had been appended to the document even after a throw, so
 * tests can check where writing stopped. The free-function tests pin TrimKamokuName, ZandakaText
 * and YenTextJa, including rounding and the int64 extremes.
 */
#include "TUtiwakesyoDataMake.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Cp932.h"
#include "EDataExportError.h"

namespace rendo {
namespace {

// Money's raw unit is a ten-thousandth of a yen: raw 10000 gives "1" in ZandakaText. Yen(n)
// therefore stands for n whole yen.
Money Yen(int64_t yen) { return Money::FromUnits(yen); }

// Tables as the engine leaves them: every row reachable from the sort table, total rows with an
// empty internal code, sub-accounts in the rows' lists.
class DataNodeTest : public ::testing::Test {
protected:
    // Each call appends one row and a sort entry that points at the row's index. The tests here
    // finish adding sub-accounts to a row before they add the next row.
    TBALANCE& AddRow(const std::string& kcode, const std::string& usercode, const std::string& name, int taishaku,
                     Money closeBal) {
        TBALANCE& row = make.BalanceTable.emplace_back();
        row.KMKREC.KCODE = kcode;
        row.KMKREC.USERCODE = usercode;
        row.KMKREC.KNAME = name;
        row.KMKREC.TAISHAKU = taishaku;
        row.CLOSEBAL = closeBal;
        make.SortTable.push_back({"", static_cast<int32_t>(make.BalanceTable.size() - 1)});
        return row;
    }
    static void AddSub(TBALANCE& row, const std::string& hcode, const std::string& name, Money closeBal) {
        THOJOUTIWAKE& sub = row.HOJLIST.emplace_back();
        sub.HCODE = hcode;
        sub.HNAME = name;
        sub.CLOSEBAL = closeBal;
        // HOJCNT is kept equal to the length of HOJLIST.
        row.HOJCNT = static_cast<int32_t>(row.HOJLIST.size());
    }

    // The DATA element as text, or what had been appended when the writer threw.
    std::string Written() {
        TXmlSaveDoc xml("1.0", "Shift_JIS", "");
        xml.CreateRootNode("REPORT", "");
        try {
            make.WriteDataNode(xml);
        } catch (const EDataExportError& e) {
            error = e.what();
            detail = e.ErrorDetail();
            code = e.ErrorCode();
        }
        // The 8 skips the length of "<REPORT>". Everything up to the last "</REPORT>" is returned,
        // which is just the DATA element or its partial form.
        std::string text = FromCp932(xml.SaveToBytes());
        const auto from = text.find("<REPORT>") + 8;
        return text.substr(from, text.rfind("</REPORT>") - from);
    }

    // Writing never reaches the database.
    TEngineDatabase db;
    // The database is never opened. The engine only exists because the writer needs one to be
    // constructed.
    TACCINF info;
    TBalanceEngine engine{db, info, {}};
    TUtiwakesyoDataMake make{engine};
    std::string error, detail;
    int32_t code = 0;
};

// Direction decides the sign for the account and for every sub-account under it; total rows
// write nothing; a zero account still writes its sub-accounts; counts restart per account.
TEST_F(DataNodeTest, SignsCountersAndZeroBalances) {
    // A total row has an empty internal code and writes nothing, even though its balance is
    // nonzero. The Count of the next account therefore starts at 1.
    AddRow("", "", "流動資産合計", 1, Yen(999));
    TBALANCE& cash = AddRow("0111", "111", "現金", 1, Yen(120000));
    AddSub(cash, "001", "本店", Yen(100000));
    AddSub(cash, "002", "支店", Yen(20000));
    // For direction 2, and likewise 4, the sign is negated for the account and for each of its
    // sub-accounts. For example, 30000 is written as -30000, and 812's -1500 with direction 4 is
    // written as 1500.
    TBALANCE& allowance = AddRow("0149", "149", "貸倒引当金", 2, Yen(30000));
    AddSub(allowance, "001", "個別", Yen(30000));
    // A zero balance writes an empty ZANDAKA, but the sub-accounts of that account are still
    // written.
    TBALANCE& deposits = AddRow("0122", "122", "普通預金", 1, Money());
    AddSub(deposits, "001", "Ａ銀行", Yen(50000));
    AddSub(deposits, "002", "Ｂ銀行", Yen(-50000));
    AddRow("0511", "511", "売上高", 3, Yen(800000));
    AddRow("0811", "811", "売上値引", 4, Yen(70000));
    AddRow("0812", "812", "雑損失", 4, Yen(-1500));

    EXPECT_EQ(Written(),
              "<DATA>"
              "<KANJYOKAMOKU Count=\"1\"><KANJYOKAMOKU_CODE>111</KANJYOKAMOKU_CODE>"
              "<KANJYOKAMOKU_NAME>現金</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>120000</KANJYOKAMOKU_ZANDAKA>"
              "<HOJYOKAMOKU Count=\"1\"><HOJYOKAMOKU_CODE>001</HOJYOKAMOKU_CODE><HOJYOKAMOKU_NAME>本店</HOJYOKAMOKU_NAME>"
              "<HOJYOKAMOKU_ZANDAKA>100000</HOJYOKAMOKU_ZANDAKA></HOJYOKAMOKU>"
              "<HOJYOKAMOKU Count=\"2\"><HOJYOKAMOKU_CODE>002</HOJYOKAMOKU_CODE><HOJYOKAMOKU_NAME>支店</HOJYOKAMOKU_NAME>"
              "<HOJYOKAMOKU_ZANDAKA>20000</HOJYOKAMOKU_ZANDAKA></HOJYOKAMOKU></KANJYOKAMOKU>"
              "<KANJYOKAMOKU Count=\"2\"><KANJYOKAMOKU_CODE>149</KANJYOKAMOKU_CODE>"
              "<KANJYOKAMOKU_NAME>貸倒引当金</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>-30000</KANJYOKAMOKU_ZANDAKA>"
              "<HOJYOKAMOKU Count=\"1\"><HOJYOKAMOKU_CODE>001</HOJYOKAMOKU_CODE><HOJYOKAMOKU_NAME>個別</HOJYOKAMOKU_NAME>"
              "<HOJYOKAMOKU_ZANDAKA>-30000</HOJYOKAMOKU_ZANDAKA></HOJYOKAMOKU></KANJYOKAMOKU>"
              "<KANJYOKAMOKU Count=\"3\"><KANJYOKAMOKU_CODE>122</KANJYOKAMOKU_CODE>"
              "<KANJYOKAMOKU_NAME>普通預金</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA></KANJYOKAMOKU_ZANDAKA>"
              "<HOJYOKAMOKU Count=\"1\"><HOJYOKAMOKU_CODE>001</HOJYOKAMOKU_CODE><HOJYOKAMOKU_NAME>Ａ銀行</HOJYOKAMOKU_NAME>"
              "<HOJYOKAMOKU_ZANDAKA>50000</HOJYOKAMOKU_ZANDAKA></HOJYOKAMOKU>"
              "<HOJYOKAMOKU Count=\"2\"><HOJYOKAMOKU_CODE>002</HOJYOKAMOKU_CODE><HOJYOKAMOKU_NAME>Ｂ銀行</HOJYOKAMOKU_NAME>"
              "<HOJYOKAMOKU_ZANDAKA>-50000</HOJYOKAMOKU_ZANDAKA></HOJYOKAMOKU></KANJYOKAMOKU>"
              "<KANJYOKAMOKU Count=\"4\"><KANJYOKAMOKU_CODE>511</KANJYOKAMOKU_CODE>"
              "<KANJYOKAMOKU_NAME>売上高</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>800000</KANJYOKAMOKU_ZANDAKA></KANJYOKAMOKU>"
              "<KANJYOKAMOKU Count=\"5\"><KANJYOKAMOKU_CODE>811</KANJYOKAMOKU_CODE>"
              "<KANJYOKAMOKU_NAME>売上値引</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>-70000</KANJYOKAMOKU_ZANDAKA></KANJYOKAMOKU>"
              "<KANJYOKAMOKU Count=\"6\"><KANJYOKAMOKU_CODE>812</KANJYOKAMOKU_CODE>"
              "<KANJYOKAMOKU_NAME>雑損失</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>1500</KANJYOKAMOKU_ZANDAKA></KANJYOKAMOKU>"
              "</DATA>");
    // A code of 0 means no EDataExportError was thrown.
    EXPECT_EQ(code, 0);
}

// The sort table, not the balance table, gives the order.
TEST_F(DataNodeTest, FollowsTheSortTable) {
    AddRow("0511", "511", "売上高", 3, Yen(1));
    AddRow("0111", "111", "現金", 1, Yen(2));
    // After the swap, sort entry 0 points at index 1, which is 111. So 111 is written with Count 1
    // even though it was added second.
    std::swap(make.SortTable[0], make.SortTable[1]);
    const std::string text = Written();
    EXPECT_LT(text.find("<KANJYOKAMOKU Count=\"1\"><KANJYOKAMOKU_CODE>111<"), text.find("Count=\"2\"><KANJYOKAMOKU_CODE>511<"))
        << text;
}

TEST_F(DataNodeTest, NoAccountsGiveAnEmptyDataElement) {
    // Only a total row exists, so DATA stays empty.
    AddRow("", "", "資産合計", 1, Yen(5));
    EXPECT_EQ(Written(), "<DATA></DATA>");
}

TEST_F(DataNodeTest, AccountNamedOnlyBySpacesStopsBeforeAnythingOfItIsWritten) {
    AddRow("0111", "111", "現金", 1, Yen(1));
    // The name is a mix of half-width and full-width spaces, which trims to empty. The error
    // carries code 2 and the user code, and the complete first account is left in place.
    AddRow("0622", "622", " 　  　", 1, Yen(1));
    EXPECT_EQ(Written(), "<DATA><KANJYOKAMOKU Count=\"1\"><KANJYOKAMOKU_CODE>111</KANJYOKAMOKU_CODE>"
                         "<KANJYOKAMOKU_NAME>現金</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>1</KANJYOKAMOKU_ZANDAKA>"
                         "</KANJYOKAMOKU></DATA>");
    EXPECT_EQ(error, "空の科目名が設定されています。");
    EXPECT_EQ(detail, "科目ｺｰﾄﾞ:622");
    EXPECT_EQ(code, 2);
}

TEST_F(DataNodeTest, SubAccountNamedOnlyBySpacesNamesAccountAndSubAccount) {
    TBALANCE& row = AddRow("0122", "122", "普通預金", 1, Yen(1));
    AddSub(row, "001", "Ａ銀行", Yen(1));
    // A blank sub-account name gives code 3 and a detail of account and sub-account codes. No
    // Count="2" element is begun for it.
    AddSub(row, "002", "　", Yen(1));
    const std::string text = Written();
    EXPECT_EQ(error, "空の補助名が設定されています。");
    EXPECT_EQ(detail, "科目ｺｰﾄﾞ:122-002");
    EXPECT_EQ(code, 3);
    EXPECT_EQ(text.find("Count=\"2\""), std::string::npos) << text;
}

// A control character inside a name would make a file no parser reads, or name the account
// otherwise than the books; the export stops before anything of that entry is written.
TEST_F(DataNodeTest, NameWithAControlCharacterStopsNamingTheEntry) {
    using namespace std::string_literals;
    // The names contain ESC, backspace, tab, newline, DEL and NUL; the s suffix keeps the embedded
    // NUL in the string. Each name is tried first as an account name and then as a sub-account
    // name. code is reset before each attempt so that every check sees its own throw.
    for (const std::string& name : {"現\x1B[31m金"s, "現\x08金"s, "現\t金"s, "現\n金"s, "現\x7F金"s, "現\0金"s}) {
        SCOPED_TRACE(name);
        make.BalanceTable.clear();
        make.SortTable.clear();
        AddRow("0111", "111", "現金", 1, Yen(1));
        AddRow("0121", "121", name, 1, Yen(1));
        code = 0;
        EXPECT_EQ(Written(), "<DATA><KANJYOKAMOKU Count=\"1\"><KANJYOKAMOKU_CODE>111</KANJYOKAMOKU_CODE>"
                             "<KANJYOKAMOKU_NAME>現金</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>1</KANJYOKAMOKU_ZANDAKA>"
                             "</KANJYOKAMOKU></DATA>");
        EXPECT_EQ(error, "科目名に制御文字が含まれています。");
        EXPECT_EQ(detail, "科目ｺｰﾄﾞ:121");
        EXPECT_EQ(code, 2);

        make.BalanceTable.clear();
        make.SortTable.clear();
        TBALANCE& row = AddRow("0122", "122", "普通預金", 1, Yen(1));
        AddSub(row, "001", "Ａ銀行", Yen(1));
        AddSub(row, "002", name, Yen(1));
        code = 0;
        const std::string text = Written();
        EXPECT_EQ(error, "補助名に制御文字が含まれています。");
        EXPECT_EQ(detail, "科目ｺｰﾄﾞ:122-002");
        EXPECT_EQ(code, 3);
        EXPECT_EQ(text.find("Count=\"2\""), std::string::npos) << text;
    }
}

// Half-width spaces, full-width spaces, tabs and other control characters are removed from both
// ends. A name made only of those becomes empty.
TEST(TrimKamokuNameTest, BlanksAtBothEnds) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"現金", "現金"},
        {"　　現金　", "現金"},
        {" 　 売掛金 　\t", "売掛金"},
        {"普通　預金", "普通　預金"},  // inside the name they stay
        {"\x01雑費\x1F", "雑費"},
        {"　", ""},
        {"   ", ""},
        {"", ""},
        {"㈱①商会～東京　", "㈱①商会～東京"},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimKamokuName(c.in), c.out) << "[" << c.in << "]";
}

// Rounding adds or subtracts half a yen in raw units before dividing. For example, 14999 gives 1,
// 15000 gives 2, -15000 gives -2 and ±4999 gives 0. A raw value of exactly 0 gives empty text. The
// int64 extremes must still produce 922337203685478 with the correct sign, without wrapping.
TEST(ZandakaTextTest, WholeYenRoundedHalfAwayFromZero) {
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    const struct {
        int64_t raw;
        const char* text;
    } cases[] = {
        {0, ""},
        {15000000000, "1500000"},
        {-230000000, "-23000"},
        {10000, "1"},
        {14999, "1"},
        {15000, "2"},
        {-15000, "-2"},
        {-14999, "-1"},
        {4999, "0"},
        {-4999, "0"},
        {max, "922337203685478"},
        {min, "-922337203685478"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZandakaText(Money::FromRaw(c.raw)), c.text) << c.raw;
}

// This text always shows a number: zero is "0". Digits are grouped by commas, and a negative takes
// △. -4999 rounds to zero and so gets no △.
TEST(ZandakaTextTest, JapaneseYenAreGroupedWithATriangleForNegatives) {
    const struct {
        int64_t raw;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-4999, "0"},  // rounds to nothing: no triangle before a zero
        {9990000, "999"},
        {10000000, "1,000"},
        {-23699050000, "△2,369,905"},
        {1234567890000, "123,456,789"},
        {std::numeric_limits<int64_t>::min(), "△922,337,203,685,478"},
    };
    for (const auto& c : cases) EXPECT_EQ(YenTextJa(Money::FromRaw(c.raw)), c.text) << c.raw;
}

}  // namespace
}  // namespace rendo
