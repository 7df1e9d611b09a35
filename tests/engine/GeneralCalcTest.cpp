/*
 * Exercises CalcPeriodBalances on a non-medical balance table built by BalanceFixture. Each
 * Account call takes a code, a direction, an opening balance and per-period debit and credit
 * movements, and the first account lands on row 51. Each test fills rows and runs Calc with a
 * carry-forward flag, a range kind and a start and end period. It then checks the opening, debit,
 * credit and closing figures, shares, captions and any message box the engine raised. Figures are
 * recomputed in place, so a test may change inputs and call Calc again on the same table.
 */
#include <gtest/gtest.h>

#include "BalanceFixture.h"
#include "CalcPeriodBalances.h"
#include "MessageBox.h"

namespace rendo {
namespace {

using test::BalanceFixture;
using test::Yen;

// Each test gets its own fixture, so the info record, captions, table and scripted boxes are never
// shared between tests.
class GeneralCalcTest : public ::testing::Test {
protected:
    // The tests read DATATYPE 1 as a corporation and 2 as an individual. Tests that switch it, or
    // KAISINO, do so after this constructor and do not derive the periods again.
    GeneralCalcTest() {
        info.DATATYPE = 1;
        info.KAISINO = 1;
        // Runs after the assignments above so the derived periods come from them.
        DeriveAccInfPeriods(info);
    }
    // The business-category mask is always 0 here. The other arguments pass straight through, so
    // Calc(1, 0, 3, 3) means no carry-forward, range kind 0, periods 3 to 3.
    void Calc(int noCarryForward, int rangeKind, int s, int e) {
        CalcPeriodBalances(t.balances, env, noCarryForward, rangeKind, s, e, 0);
    }
    TACCINF info;
    test::TableCaptions captions;
    // Members initialise in declaration order, so info and captions exist before env refers to
    // them. The lambda touches boxes only when the engine reports during Calc, after construction
    // is done. Each report becomes one Error box with an OK button, which tests read back through
    // boxes.Boxes().
    TCalcEnv env{info, 0, 0, &captions,
                 [this](const std::string& text) { boxes.Show(MsgKind::Error, text, {MsgButton::Ok}); }};
    BalanceFixture t;
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scope{boxes};
};

TEST_F(GeneralCalcTest, OpeningCarriesEarlierPeriodsIntoTheRange) {
    // The opening for period 3 is 1000, plus the debits of periods 1 and 2 (100 + 200), less the
    // period-2 credit of 50, which gives 1250. Period 3's own debit of 300 then closes it at 1550.
    TBALANCE& cash = t.Account("1130", 1, 1000, {{1, 100}, {2, 200}, {3, 300}}, {{2, 50}});
    Calc(0, 0, 3, 3);
    EXPECT_EQ(cash.OPENBAL, Yen(1250));
    EXPECT_EQ(cash.DEBITSUM, Yen(300));
    EXPECT_EQ(cash.CREDITSUM, Yen(0));
    EXPECT_EQ(cash.CLOSEBAL, Yen(1550));

    // A non-zero carry-forward flag drops everything before the range, so the opening is 0 and the
    // close is just period 3's 300.
    Calc(1, 0, 3, 3);
    EXPECT_EQ(cash.OPENBAL, Yen(0));
    EXPECT_EQ(cash.CLOSEBAL, Yen(300));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A sub-account's share is its closing balance over the account's, in percent to four places. The
// expectations show the share held between -999 and 9999.
TEST_F(GeneralCalcTest, SubAccountsFollowTheirAccountsDirectionAndShareItsBalance) {
    TBALANCE& sales = t.Account("4110", 3, 0, {}, {{1, 1000}});
    // Under a credit-direction account each sub-account closes at credits less debits, here 123,
    // and 887 - 10 = 877 for the next one.
    BalanceFixture::Sub(sales, "001", 0, {}, {{1, 123}});
    BalanceFixture::Sub(sales, "002", 0, {{1, 10}}, {{1, 887}});
    // This account has no movements of its own and its subs cancel to zero, so the share comes out
    // as zero rather than as a division by zero.
    TBALANCE& empty = t.Account("4110", 3, 0);
    BalanceFixture::Sub(empty, "001", 0, {}, {{1, 5}});
    BalanceFixture::Sub(empty, "002", 0, {{1, 5}}, {});
    // With an account balance of 10, a sub of 200000 would be 2,000,000 percent and one of -199990
    // far below -999, so both shares land on the limits.
    TBALANCE& small = t.Account("4110", 3, 0, {}, {{1, 10}});
    BalanceFixture::Sub(small, "001", 0, {}, {{1, 200000}});
    BalanceFixture::Sub(small, "002", 0, {{1, 199990}}, {});
    Calc(0, 0, 1, 16);
    EXPECT_EQ(sales.HOJLIST[0].CLOSEBAL, Yen(123));
    EXPECT_EQ(sales.HOJLIST[0].RATIO.ToString(), "12.3000");
    EXPECT_EQ(sales.HOJLIST[1].CLOSEBAL, Yen(877));
    EXPECT_EQ(empty.CLOSEBAL, Yen(0));
    EXPECT_EQ(empty.HOJLIST[0].RATIO, Yen(0));
    EXPECT_EQ(small.HOJLIST[0].RATIO.ToString(), "9999.0000");
    EXPECT_EQ(small.HOJLIST[1].RATIO.ToString(), "-999.0000");
}

// The allowance (direction 2) counts against its group: 100 - 30 = 70 on row 2, with both accounts
// counted. The sales deduction nets 1000 - 70 = 930 on row 28, while that row still shows 70 as
// debits and 1000 as credits.
TEST_F(GeneralCalcTest, ContraAccountsReduceTheirGroupTotal) {
    t.Account("1130", 1, 100);
    t.Account("1140", 2, 30);  // allowance among quick assets
    t.Account("4110", 3, 0, {}, {{1, 1000}});
    t.Account("4120", 4, 0, {{1, 70}});  // sales deduction
    Calc(0, 0, 1, 16);
    EXPECT_EQ(t.Row(2).CLOSEBAL, Yen(70));
    EXPECT_EQ(t.Row(2).SUMCOUNT, 2);
    EXPECT_EQ(t.Row(28).CLOSEBAL, Yen(930));
    EXPECT_EQ(t.Row(28).DEBITSUM, Yen(70));
    EXPECT_EQ(t.Row(28).CREDITSUM, Yen(1000));
}

// The retained-earnings account is set to whatever balances the sheet: 900 - 600 - 300 = 0 at the
// start and 1000 - 600 - 300 = 100 at the end. The opening of 55 and the period-4 credit of 7
// given here therefore never reach the result, and rows 11 and 27 both end at 1000.
TEST_F(GeneralCalcTest, RetainedEarningsBalanceTheSheetOfACorporation) {
    t.Account("1130", 1, 900, {{2, 100}});  // assets: 900 at the start, 1000 at the end
    t.Account("2110", 3, 600);               // liabilities
    t.Account("3110", 3, 300);               // capital
    TBALANCE& retained = t.Account("3340", 3, 55, {}, {{4, 7}});  // its own balances are replaced
    Calc(0, 0, 1, 16);
    EXPECT_EQ(retained.OPENBAL, Yen(0));
    EXPECT_EQ(retained.CLOSEBAL, Yen(100));
    EXPECT_EQ(retained.CREDITSUM, Yen(100));  // the change, as credits
    EXPECT_EQ(t.Row(21).CLOSEBAL, Yen(100));
    EXPECT_EQ(t.Row(11).CLOSEBAL, Yen(1000));
    EXPECT_EQ(t.Row(27).CLOSEBAL, Yen(1000));
    EXPECT_EQ(t.Row(11).RATIO.ToString(), "100.0000");

    // Repeating the calculation gives the same figures and counts.
    Calc(0, 0, 1, 16);
    EXPECT_EQ(retained.CLOSEBAL, Yen(100));
    EXPECT_EQ(t.Row(21).CLOSEBAL, Yen(100));
    // Row 12's SUMCOUNT stays 1 after the second run, so totals are rebuilt on each call rather
    // than added to.
    EXPECT_EQ(t.Row(12).SUMCOUNT, 1);
}

// For an individual the balancing figure 1000 - 600 = 400 goes to row 23 and is not shown as
// credits, unlike a corporation's retained earnings.
TEST_F(GeneralCalcTest, IndividualsBalanceOnRow23) {
    info.DATATYPE = 2;
    t.Account("1130", 1, 1000);
    t.Account("2110", 3, 600);
    Calc(0, 0, 1, 16);
    EXPECT_EQ(t.Row(23).CLOSEBAL, Yen(400));
    EXPECT_EQ(t.Row(23).CREDITSUM, Yen(0));
    EXPECT_EQ(t.Row(27).CLOSEBAL, Yen(1000));
}

// A caption entry holds the plain caption, the one for a negative figure and a MODIFY flag. Row 36
// switches by sign because its entry has MODIFY 1, while row 38 (MODIFY 0) and row 41 (no entry)
// keep their names. Sales of 100 less cost of sales of 300 gives -200 on row 36.
TEST_F(GeneralCalcTest, ProfitLinesTakeTheirCaptionBySign) {
    t.Total(36, "5900", "売上総利益");
    t.Total(38, "6200", "営業利益");
    t.Total(41, "7300", "経常利益");
    captions.rows["5900"] = {"売上総利益", "売上総損失", 1};
    captions.rows["6200"] = {"営業利益", "営業損失", 0};
    t.Account("4110", 3, 0, {}, {{1, 100}});
    t.Account("5310", 1, 0, {{1, 300}});  // cost of sales above sales
    Calc(0, 0, 1, 16);
    EXPECT_EQ(t.Row(36).CLOSEBAL, Yen(-200));
    EXPECT_EQ(t.Row(36).KMKREC.KNAME, "売上総損失");
    EXPECT_EQ(t.Row(38).KMKREC.KNAME, "営業利益");  // MODIFY 0: always the plain caption
    EXPECT_EQ(t.Row(41).KMKREC.KNAME, "経常利益");  // no caption row: kept

    // With kingakuPlus set, a switched caption gets 金額 appended, while the MODIFY 0 row stays as
    // it was.
    env.kingakuPlus = 1;
    Calc(0, 0, 1, 16);
    EXPECT_EQ(t.Row(36).KMKREC.KNAME, "売上総損失金額");
    EXPECT_EQ(t.Row(38).KMKREC.KNAME, "営業利益");
    // Row 51 is the sales account, so its period-1 credit becomes 400 in place of 100. Gross
    // profit turns to 400 - 300 = 100, and the plain caption returns with the suffix.
    t.Row(51).KAS[1] = Yen(400);
    Calc(0, 0, 1, 16);
    EXPECT_EQ(t.Row(36).KMKREC.KNAME, "売上総利益金額");
}

// Each profit row builds on the one above: gross 1000 - 400 = 600, operating 600 - 300 = 300,
// ordinary 300 + 50 - 20 = 330, before tax 330 + 5 - 15 = 320, and net 320 - 96 = 224, which row
// 45 shows as credits. Shares are taken against sales of 1000, so SG&A of 300 on row 53 reads 30
// and the net 224 reads 22.4.
TEST_F(GeneralCalcTest, ProfitCascadeAndShares) {
    t.Total(28, "4800");
    t.Total(45, "8400");
    t.Account("4110", 3, 0, {}, {{1, 1000}});   // sales -> 28
    t.Account("5410", 1, 0, {{1, 400}});        // material costs -> 31 -> 35 -> 30
    t.Account("6110", 1, 0, {{1, 300}});        // SG&A -> 37
    t.Account("7110", 3, 0, {}, {{1, 50}});     // non-operating income -> 39
    t.Account("7210", 1, 0, {{1, 20}});         // non-operating expenses -> 40
    t.Account("8110", 3, 0, {}, {{1, 5}});      // extraordinary gain -> 42
    t.Account("8210", 1, 0, {{1, 15}});         // extraordinary loss -> 43
    t.Account("8310", 1, 0, {{1, 96}});         // taxes -> 45
    Calc(0, 0, 1, 16);
    EXPECT_EQ(t.Row(35).CLOSEBAL, Yen(400));
    EXPECT_EQ(t.Row(29).CLOSEBAL, Yen(400));
    EXPECT_EQ(t.Row(30).CLOSEBAL, Yen(400));
    EXPECT_EQ(t.Row(36).CLOSEBAL, Yen(600));
    EXPECT_EQ(t.Row(38).CLOSEBAL, Yen(300));
    EXPECT_EQ(t.Row(41).CLOSEBAL, Yen(330));
    EXPECT_EQ(t.Row(44).CLOSEBAL, Yen(320));
    EXPECT_EQ(t.Row(45).CLOSEBAL, Yen(224));
    EXPECT_EQ(t.Row(45).CREDITSUM, Yen(224));
    EXPECT_EQ(t.Row(45).DEBITSUM, Yen(0));
    EXPECT_EQ(t.Row(51).RATIO.ToString(), "100.0000");  // sales of sales
    EXPECT_EQ(t.Row(53).RATIO.ToString(), "30.0000");
    EXPECT_EQ(t.Row(45).RATIO.ToString(), "22.4000");
    EXPECT_EQ(t.Row(28).RATIO.ToString(), "100.0000");
}

// Negative indices hold the previous year, with period p at index p - 16, so -15 through 0 cover
// periods 1 to 16.
TEST_F(GeneralCalcTest, PartYearRangesOpenProfitAndLossAtZero) {
    TBALANCE& cash = t.Account("1130", 1, 100, {{1, 10}, {5, 20}});
    TBALANCE& sales = t.Account("4110", 3, 0, {}, {{1, 100}, {6, 30}});
    BalanceFixture::Sub(sales, "001", 0, {}, {{1, 100}, {6, 30}});
    for (int p = -15; p <= 0; ++p) sales.NET[p] = Yen(1);  // the previous year's movements
    cash.CUM[-8] = Yen(77);                                 // the previous year's balance at period 8
    Calc(0, 2, 1, 1);                                       // second quarter: periods 5-8
    // Balance-sheet rows carry the year so far into the opening: 100 + 10 = 110, and period 5's 20
    // closes it at 130. PRIORBAL reads last year's balance at period 8, the range's end.
    EXPECT_EQ(cash.OPENBAL, Yen(110));
    EXPECT_EQ(cash.CLOSEBAL, Yen(130));
    EXPECT_EQ(cash.PRIORBAL, Yen(77));
    // Profit-and-loss rows open at zero for such a range and close at period 6's 30 alone. A year
    // earlier the same periods sit at indices -11 to -8, whose four ones sum to 4.
    EXPECT_EQ(sales.OPENBAL, Yen(0));
    EXPECT_EQ(sales.CLOSEBAL, Yen(30));
    EXPECT_EQ(sales.HOJLIST[0].OPENBAL, Yen(0));
    EXPECT_EQ(sales.HOJLIST[0].CLOSEBAL, Yen(30));  // the sub-account agrees with its account
    EXPECT_EQ(sales.PRIORBAL, Yen(4));              // movement over the same range a year earlier

    Calc(0, 0, 5, 8);  // the same periods as a year-to-date range
    // A year-to-date range keeps period 1's 100 in the opening, giving 100 + 30 = 130 at the
    // close.
    EXPECT_EQ(sales.OPENBAL, Yen(100));
    EXPECT_EQ(sales.CLOSEBAL, Yen(130));
}

// Start period -40 raises one error box naming the range as it was given. The range is held to
// periods 1 to 16, so the close is 100 + 10 + 5 = 115.
TEST_F(GeneralCalcTest, BadStartPeriodIsReportedAndTheRangeStaysInsideTheYear) {
    TBALANCE& cash = t.Account("1130", 1, 100, {{1, 10}, {16, 5}});
    cash.KAR[-20] = Yen(1000);  // must not be read
    Calc(0, 0, -40, 30);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "期間番号は「1～16」です。 [-40-30]");
    EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
    EXPECT_EQ(cash.CLOSEBAL, Yen(115));
}

// Rows 48 and 49 close at their CUM value for the range's last period only when tegataSousai is
// set; without it row 48 closes at 0.
TEST_F(GeneralCalcTest, OffsetBillRowsCloseAtTheirRunningBalance) {
    t.Row(48).CUM[3] = Yen(40);
    t.Row(49).CUM[3] = Yen(60);
    Calc(0, 0, 1, 3);
    EXPECT_EQ(t.Row(48).CLOSEBAL, Yen(0));
    env.tegataSousai = 1;
    Calc(0, 0, 1, 3);
    EXPECT_EQ(t.Row(48).CLOSEBAL, Yen(40));
    EXPECT_EQ(t.Row(49).CLOSEBAL, Yen(60));
}

// With KAISINO 4 and range kind 7, openings come from KISHU0: 500 on row 11 and 200 on row 15. The
// balancing 500 - 200 = 300 goes to the retained-earnings account and to rows 21 and 26.
TEST_F(GeneralCalcTest, MidYearStartOpensTheSheetWithTheAmountsCarriedIn) {
    info.KAISINO = 4;
    t.Account("1130", 1, 0).KISHU0 = Yen(500);
    t.Account("2110", 3, 0).KISHU0 = Yen(200);
    TBALANCE& retained = t.Account("3340", 3, 0);
    Calc(0, 7, 5, 16);
    EXPECT_EQ(t.Row(11).OPENBAL, Yen(500));
    EXPECT_EQ(t.Row(15).OPENBAL, Yen(200));
    EXPECT_EQ(retained.OPENBAL, Yen(300));
    EXPECT_EQ(t.Row(21).OPENBAL, Yen(300));
    EXPECT_EQ(t.Row(26).OPENBAL, Yen(300));

    // Other range kinds leave the opening as the year's start.
    Calc(0, 0, 5, 16);
    // Range kind 0 does not use KISHU0, so row 11 opens at 0.
    EXPECT_EQ(t.Row(11).OPENBAL, Yen(0));
}

}  // namespace
}  // namespace rendo
