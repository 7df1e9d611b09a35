// The medical corporation's data set: figures against the books, the business-category rows,
// the fund, and the fixed size of the medical table.
#include <gtest/gtest.h>

#include "BalanceTables.h"
#include "Cp932.h"
#include "EngineDbFixture.h"
#include "JournalBooks.h"

namespace rendo::test {
namespace {

constexpr size_t kMedicalDataSet = 7;

const std::string& KeyOfRow(const TSortTable& keys, int row) {
    for (const auto& k : keys)
        if (k.BALINDEX == row) return k.SORTKEY;
    static const std::string none;
    return none;
}

TEST(MedicalLoadTest, FiguresAgreeWithTheBooksAndTheFundShowsAsFund) {
    TEngineDbFixture f(kMedicalDataSet);
    ASSERT_TRUE(f.accInf.MedicalMode);
    EXPECT_EQ(f.Engine().GetBalanceCapacity(), 700);
    for (int taxMode : {0, 1}) {
        f.LoadAndCalc(taxMode, 4, 12);
        ASSERT_TRUE(f.reports.empty()) << f.reports.front();
        ExpectAgreesWithBooks(f.balances, FromTheBooks(f.company.db, taxMode, 4, 12));
    }
    // Facilities of every category: each category's revenue row and their sum are shown.
    for (int row : {26, 28, 30, 31, 32}) EXPECT_NE(KeyOfRow(f.sortKeys, row), kHiddenSortKey) << row;
    // The corporation has a fund: its capital is the fund, under the fund's heading.
    const TBALANCE* capital = f.AccountByUserCode("311");
    ASSERT_NE(capital, nullptr);
    EXPECT_EQ(capital->KMKREC.KNAME, "基金");
    EXPECT_EQ(KeyOfRow(f.sortKeys, static_cast<int>(capital - f.balances.data())), ToCp932("3610311 "));
    for (int row = 1; row <= 60; ++row)
        if (f.balances[static_cast<size_t>(row)].KMKREC.GROUPM2 == "3180") {
            EXPECT_EQ(f.balances[static_cast<size_t>(row)].KMKREC.KNAME, "基金合計");
            EXPECT_EQ(KeyOfRow(f.sortKeys, row), "3680");
        }
    // Row 20 repeats row 49.
    EXPECT_EQ(f.balances[20].CLOSEBAL, f.balances[49].CLOSEBAL);
}

TEST(MedicalLoadTest, CategoryRowsShowOnlyForCategoriesWithFacilities) {
    TEngineDbFixture f(kMedicalDataSet);
    f.Execute("UPDATE SISETUMST SET MB_JIGYOU = 8 WHERE MB_JIGYOU = 2");
    f.LoadAndCalc(0, 1, 16);
    EXPECT_EQ(KeyOfRow(f.sortKeys, 30), kHiddenSortKey);
    EXPECT_NE(KeyOfRow(f.sortKeys, 26), kHiddenSortKey);
    EXPECT_NE(KeyOfRow(f.sortKeys, 32), kHiddenSortKey);

    f.Execute("UPDATE SISETUMST SET MB_JIGYOU = 8");
    f.LoadAndCalc(0, 1, 16);
    for (int row : {28, 30, 31, 32}) EXPECT_EQ(KeyOfRow(f.sortKeys, row), kHiddenSortKey) << row;
    EXPECT_NE(KeyOfRow(f.sortKeys, 26), kHiddenSortKey);
}

TEST(MedicalLoadTest, AccountsBeyondTheTableAreDroppedWithoutError) {
    TEngineDbFixture f(kMedicalDataSet);
    f.Execute(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 700) DO BEGIN "
        "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, GROUPM1, GROUPM2, GROUPM3, GROUPR1, GROUPR2, BSPL, DAC) "
        "VALUES ('X' || LPAD(:I, 5, '0'), 'X' || LPAD(:I, 3, '0'), '追加科目', '9800', '9800', '9800', '9800', '9800', 'P', 1); "
        "I = I + 1; END END");
    f.LoadAndCalc(0, 1, 16);
    EXPECT_TRUE(f.reports.empty());
    ASSERT_EQ(f.balances.size(), 700u);
    EXPECT_FALSE(f.balances[698].KMKREC.KCODE.empty());
    EXPECT_TRUE(f.balances[699].KMKREC.KCODE.empty());  // the last row stays empty
    // The accounts of the chart come first and are all there.
    EXPECT_NE(f.AccountByUserCode("931"), nullptr);
}

}  // namespace
}  // namespace rendo::test
