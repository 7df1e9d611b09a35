/*
 * Exercises CalcPeriodBalances on the medical layout. The fixture sets DATATYPE 3 with an
 * April-to-March year, places total rows by group code, and starts accounts at
 * kMedicalFirstAccountRow, which the comments below treat as row 61. Calc always carries earlier
 * periods forward and passes a business-category mask as its last argument. The tests check how
 * that mask changes grouping, revenue shares and captions, along with part-year and short-year
 * ranges.
 */
#include <gtest/gtest.h>

#include "BalanceFixture.h"
#include "CalcPeriodBalances.h"
#include "MessageBox.h"

namespace rendo {
namespace {

using test::BalanceFixture;
using test::Yen;

class MedicalCalcTest : public ::testing::Test {
protected:
    // Periods are derived once every field above is set. The short-year test changes KISHU and
    // derives again, which changes its range kind 5 result.
    MedicalCalcTest() {
        info.DATATYPE = 3;
        info.CODETYPE = 1;
        info.KAISINO = 1;
        info.KISHU = std::chrono::year{2023} / 4 / 1;
        info.KIMATU = std::chrono::year{2024} / 3 / 31;
        info.SIME = 99;
        DeriveAccInfPeriods(info);
        t.next = kMedicalFirstAccountRow;
        // A few total rows of the medical chart, by their group codes.
        t.Total(2, "1180");
        t.Total(5, "1390");
        t.Total(11, "1900");
        t.Total(12, "2180");
        t.Total(14, "2390");
        t.Total(24, "3900");
        t.Total(31, "4180");
        t.Total(32, "4800");
        t.Total(33, "5180");
    }
    // The arguments are range kind, start and end period, and mask; Calc(0, 1, 16, 16) is the
    // whole year under mask 16.
    void Calc(int rangeKind, int s, int e, int mask) { CalcPeriodBalances(t.balances, env, 0, rangeKind, s, e, mask); }
    TACCINF info;
    test::TableCaptions captions;
    TCalcEnv env{info, 0, 0, &captions,
                 [this](const std::string& text) { boxes.Show(MsgKind::Error, text, {MsgButton::Ok}); }};
    BalanceFixture t{kMedicalCapacity};
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scope{boxes};
};

// Cash of 300 less the 20 allowance gives 280 on row 2 and again up through rows 5 and 11.
// Revenues of 1000 + 250 make 1250 on rows 31 and 32, and 1250 - 400 leaves 850 on row 42 as
// credits. The 4120 revenue's share is 250 / 1250 = 20 percent, and the net-assets row 19 balances
// at 280 - 80 = 200.
TEST_F(MedicalCalcTest, AccountsFallIntoTheFirstTotalRowAboveTheirGroup) {
    t.Account("1110", 1, 300);
    t.Account("1150", 2, 20);  // allowance
    t.Account("2110", 3, 80);
    t.Account("4110", 3, 0, {}, {{1, 1000}});
    TBALANCE& revenue = t.Account("4120", 3, 0, {}, {{2, 250}});
    t.Account("5110", 1, 0, {{1, 400}});
    Calc(0, 1, 16, 16);
    EXPECT_EQ(t.Row(2).CLOSEBAL, Yen(280));
    EXPECT_EQ(t.Row(2).SUMCOUNT, 2);
    EXPECT_EQ(t.Row(5).CLOSEBAL, Yen(280));
    EXPECT_EQ(t.Row(11).CLOSEBAL, Yen(280));
    EXPECT_EQ(t.Row(14).CLOSEBAL, Yen(80));
    EXPECT_EQ(t.Row(31).CLOSEBAL, Yen(1250));
    EXPECT_EQ(t.Row(32).CLOSEBAL, Yen(1250));
    EXPECT_EQ(t.Row(41).CLOSEBAL, Yen(400));
    EXPECT_EQ(t.Row(42).CLOSEBAL, Yen(850));
    EXPECT_EQ(t.Row(42).CREDITSUM, Yen(850));
    EXPECT_EQ(revenue.RATIO.ToString(), "20.0000");
    // Rows 19 (net assets balancing figure) and 20 (from 49).
    EXPECT_EQ(t.Row(19).CLOSEBAL, Yen(200));
    EXPECT_EQ(t.Row(24).CLOSEBAL, Yen(280));
    EXPECT_EQ(t.Row(20).CLOSEBAL, t.Row(49).CLOSEBAL);
    EXPECT_EQ(t.Row(20).OPENBAL, t.Row(49).OPENBAL);
    EXPECT_EQ(t.Row(20).DEBITSUM, t.Row(49).DEBITSUM);
    EXPECT_EQ(t.Row(20).CREDITSUM, t.Row(49).CREDITSUM);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Shares are taken against row 32, the revenue of all categories. 250 alone is 100 percent, and
// with a further 750 it becomes 250 / 1000 = 25, while an account with no revenue shares 0.
TEST_F(MedicalCalcTest, ShareOfTheRevenueOfAllCategories) {
    TBALANCE& revenue = t.Account("4110", 3, 0, {}, {{1, 250}});
    TBALANCE& other = t.Account("4130", 3, 0);
    Calc(0, 1, 16, 16);
    EXPECT_EQ(revenue.RATIO.ToString(), "100.0000");
    t.Account("4150", 3, 0, {}, {{1, 750}});
    Calc(0, 1, 16, 16);
    EXPECT_EQ(t.Row(32).CLOSEBAL, Yen(1000));
    EXPECT_EQ(revenue.RATIO.ToString(), "25.0000");
    EXPECT_EQ(other.RATIO, Yen(0));

    // Zeroing the period-1 credits of both revenue accounts empties row 32, and the shares then
    // read 0 instead of dividing by zero.
    revenue.KAS[1] = Yen(0);
    t.Row(kMedicalFirstAccountRow + 2).KAS[1] = Yen(0);
    Calc(0, 1, 16, 16);
    EXPECT_EQ(t.Row(32).CLOSEBAL, Yen(0));
    EXPECT_EQ(revenue.RATIO, Yen(0));
}

// With mask 3 the engine reports once and groups by the accounts' first codes, so 300 still lands
// on row 2.
TEST_F(MedicalCalcTest, UnknownMaskIsReportedAndGroupsByFirstCodes) {
    t.Account("1110", 1, 300);
    Calc(0, 1, 16, 3);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "事業区分の設定が必要です。");
    EXPECT_EQ(t.Row(2).CLOSEBAL, Yen(300));
}

// Mask 2 groups by SUMGROUP1, which moves this account from row 2 to the 2390 total on row 14;
// mask 1 puts it back.
TEST_F(MedicalCalcTest, CategoryModeGroupsByTheMedicalChartsOwnCodes) {
    TBALANCE& a = t.Account("1110", 1, 300);
    a.KMKREC.SUMGROUP1 = "2110";  // the medical chart's own code files it elsewhere
    Calc(0, 1, 16, 2);
    EXPECT_EQ(t.Row(2).CLOSEBAL, Yen(0));
    EXPECT_EQ(t.Row(14).CLOSEBAL, Yen(300));
    Calc(0, 1, 16, 1);
    EXPECT_EQ(t.Row(2).CLOSEBAL, Yen(300));
}

// Under mask 0 the loss caption of group 7300 reads 医業 as 事業, and row 43 keeps its name despite
// having a caption entry. Mask 16 gives the loss caption unchanged, and the captions object
// records 16 as the last mask it was given.
TEST_F(MedicalCalcTest, SignedCaptionsForTheNamedGroupsOnly) {
    t.Total(42, "7300", "医業利益");
    t.Total(43, "6100", "その他");
    captions.rows["7300"] = {"医業利益", "医業損失", 1};
    captions.rows["6100"] = {"収益", "損失", 1};
    t.Account("5110", 1, 0, {{1, 400}});
    Calc(0, 1, 16, 0);
    EXPECT_EQ(t.Row(42).KMKREC.KNAME, "事業損失");  // all categories: 医業 reads 事業
    EXPECT_EQ(t.Row(43).KMKREC.KNAME, "その他");
    Calc(0, 1, 16, 16);
    EXPECT_EQ(t.Row(42).KMKREC.KNAME, "医業損失");
    EXPECT_EQ(captions.masks.back(), 16);
}

// Range kind 2 selects periods 5 to 8, so revenue opens at 0 and closes at period 5's 50. The
// earlier profit goes to the account whose KCODE is set in KurikosiRiekiKamoku.
TEST_F(MedicalCalcTest, PartYearMovesEarlierProfitIntoTheProfitBroughtForward) {
    t.Account("1110", 1, 1000, {{1, 100}});      // row 61: assets
    t.Account("2110", 3, 400);                   // row 62: liabilities
    t.Account("2120", 4, 0);                     // row 63: a debit-balance account among them
    TBALANCE& forward = t.Account("3410", 3, 600);  // row 64: profit brought forward
    TBALANCE& revenue = t.Account("4110", 3, 0, {}, {{1, 100}, {5, 50}});
    info.KurikosiRiekiKamoku.KCODE = forward.KMKREC.KCODE;
    Calc(2, 1, 1, 16);  // second quarter
    EXPECT_EQ(revenue.OPENBAL, Yen(0));
    EXPECT_EQ(revenue.CLOSEBAL, Yen(50));
    EXPECT_EQ(forward.OPENBAL, Yen(100));  // 1100 assets - 1000 liabilities and equity
}

// Range kind 5 (first half, periods 1 to 8) runs to the year-end period when the year is short,
// summing 1 + 10 + 100 = 111. The explicit range 1 to 8 takes 1 + 10 = 11, and on a full April
// year the first half again gives 11.
TEST_F(MedicalCalcTest, ShortYearRangesRunToTheYearEndPeriod) {
    info.KISHU = std::chrono::year{2023} / 10 / 1;  // six months: the last month is period 7
    DeriveAccInfPeriods(info);
    TBALANCE& cash = t.Account("1110", 1, 0, {{7, 1}, {8, 10}, {16, 100}});
    Calc(5, 1, 1, 16);  // first half: periods 1-8, beyond this year's last month
    EXPECT_EQ(cash.DEBITSUM, Yen(111));
    Calc(0, 1, 8, 16);  // an explicit range is taken as it stands
    EXPECT_EQ(cash.DEBITSUM, Yen(11));
    info.KISHU = std::chrono::year{2023} / 4 / 1;
    DeriveAccInfPeriods(info);
    Calc(5, 1, 1, 16);
    EXPECT_EQ(cash.DEBITSUM, Yen(11));
}

}  // namespace
}  // namespace rendo
