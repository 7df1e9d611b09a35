#include "BalanceEngine.h"

#include <gtest/gtest.h>

#include "BalanceFixture.h"

namespace rendo {
namespace {

using test::Yen;

TEST(BalanceEngineTest, MedicalChartDecidesCapacityAndRulesAtEveryCall) {
    TACCINF info;
    info.DATATYPE = 3;
    info.CODETYPE = 2;  // a medical corporation outside the medical chart: general rules
    DeriveAccInfPeriods(info);
    EXPECT_EQ(GetBalanceCapacity(info), 500);

    TCalcEnv env{info};
    test::BalanceFixture t(700);
    t.Account("1130", 1, 100);  // row 51: an account for the general rules, a total row for the medical ones
    CalcPeriodBalances(t.balances, env, 0, 0, 1, 16, 16);
    EXPECT_EQ(t.Row(51).CLOSEBAL, Yen(100));
    EXPECT_EQ(t.Row(2).CLOSEBAL, Yen(100));

    info.CODETYPE = 1;
    DeriveAccInfPeriods(info);
    EXPECT_EQ(GetBalanceCapacity(info), 700);
    CalcPeriodBalances(t.balances, env, 0, 0, 1, 16, 16);
    EXPECT_EQ(t.Row(51).CLOSEBAL, Yen(0));  // below the medical accounts: only cleared
    EXPECT_EQ(t.Row(2).CLOSEBAL, Yen(0));
}

TEST(BalanceEngineTest, RangeEndsWithTheYearEndAdjustmentWhenItEndsOnAShortYearsLastCell) {
    const struct {
        int endCell, lastCell, period;
    } cases[] = {{15, 15, 16}, {14, 15, 15}, {10, 10, 16}, {9, 10, 10}, {7, 7, 16}, {0, 15, 1}};
    for (const auto& c : cases) EXPECT_EQ(RangeEndPeriod(c.endCell, c.lastCell), c.period) << c.endCell << "/" << c.lastCell;
}

}  // namespace
}  // namespace rendo
