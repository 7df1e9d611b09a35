/*
 * Tests the period model and the balance table helpers. They map fiscal months and panel cells to
 * period indices, with the adjustment periods skipped. They check TPeriodArray's index limits, its
 * storage for past years and spares that is made on first write, and how copies and moves carry
 * it, and the same for budgets. They also check the table capacity for each mode, what the table
 * reset clears and keeps, byte-wise key sorting, and how MakeKeyCode pads and cuts CP932 text.
 */
#include "BalanceTables.h"

#include <algorithm>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "Cp932.h"

namespace rendo {
namespace {

TEST(PeriodModelTest, MonthsSkipTheAdjustmentPeriods) {
    // Months 0..11 map to periods 1..15 and skip 4, 8 and 12; period 16 comes after the last
    // month.
    const int periodOfMonth0[12] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
    for (int m = 0; m < 12; ++m) EXPECT_EQ(PeriodOfFiscalMonth0(m), periodOfMonth0[m]) << m;
    EXPECT_EQ(PeriodOfFiscalMonth0(-1), -1);
    EXPECT_EQ(PeriodOfFiscalMonth0(12), -1);
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(PeriodOfPanelCell(PanelCellOfMonth(month)), PeriodOfFiscalMonth0(month - 1)) << month;
    // This counts the periods before a month, adjustment periods included: month 4 follows periods
    // 1..4, so the result is 4, and month 12 follows periods 1..14, so the result is 14.
    EXPECT_EQ(PeriodsBeforeMonth(1), 0);
    EXPECT_EQ(PeriodsBeforeMonth(4), 4);
    EXPECT_EQ(PeriodsBeforeMonth(12), 14);
}

TEST(PeriodModelTest, PeriodArraysRefuseIndicesOutsideThreeYears) {
    TPeriodArray a;
    // The valid indices run from -32 to 19: two earlier years of 16 each, then 0..16 for the
    // current year, then the spares 17..19.
    a[-32] = Money::FromUnits(1);
    a[19] = Money::FromUnits(2);
    EXPECT_EQ(a[-32], Money::FromUnits(1));
    EXPECT_EQ(a[19], Money::FromUnits(2));
    // One step past either end throws, and so does a Clear whose range starts outside the limits.
    EXPECT_THROW(a[-33], std::out_of_range);
    EXPECT_THROW(a[20], std::out_of_range);
    EXPECT_THROW(a.Clear(-33, 0), std::out_of_range);
}

// The years before the current one are made only when written; copies and clearing must treat
// them as the whole array they stand for.
TEST(PeriodModelTest, PastYearsReadAsZeroUntilWrittenAndTravelWithCopies) {
    const TPeriodArray fresh;
    EXPECT_TRUE(fresh[-15].IsZero());
    TPeriodArray a;
    a[-15] = Money::FromUnits(3);
    a[0] = Money::FromUnits(4);
    // The copy is made before the write to a[-15], so it must keep 3; the later assignment must
    // bring over 5.
    TPeriodArray copy = a;
    a[-15] = Money::FromUnits(5);
    EXPECT_EQ(copy[-15], Money::FromUnits(3));
    copy = a;
    EXPECT_EQ(copy[-15], Money::FromUnits(5));
    // Clear(-32, -1) clears only the earlier years and leaves the current year as it was.
    copy.Clear(-32, -1);
    EXPECT_TRUE(copy[-15].IsZero());
    EXPECT_EQ(copy[0], Money::FromUnits(4));
    a.Clear();
    EXPECT_TRUE(a[-15].IsZero());
    EXPECT_TRUE(a[0].IsZero());
    TPeriodArray moved = std::move(copy);
    EXPECT_EQ(moved[0], Money::FromUnits(4));
}

// The current year is held in place and the rest (the years before and the spares 17..19) share a
// block made on first write: every index must still keep a figure of its own.
TEST(PeriodModelTest, EveryPeriodIndexKeepsItsOwnFigure) {
    TPeriodArray a;
    for (int t = kPeriodIndexMin; t <= kPeriodIndexMax; ++t) EXPECT_TRUE(a[t].IsZero()) << t;
    // Writing 100 + t gives every index a different value, so a shared slot would show up; for
    // example a[-1] is 99 and a[16] is 116.
    for (int t = kPeriodIndexMin; t <= kPeriodIndexMax; ++t) a[t] = Money::FromUnits(100 + t);
    for (int t = kPeriodIndexMin; t <= kPeriodIndexMax; ++t) EXPECT_EQ(a[t], Money::FromUnits(100 + t)) << t;
    // Clearing the spares must not touch the neighbouring current-year and past-year slots that
    // share the same block.
    a.Clear(17, 19);
    EXPECT_TRUE(a[17].IsZero());
    EXPECT_EQ(a[16], Money::FromUnits(116));
    EXPECT_EQ(a[-1], Money::FromUnits(99));
    TPeriodArray spareOnly;
    // Writing only a spare still makes the shared block; the copy must carry 7 at index 18 while
    // the past years and the other spares still read zero.
    spareOnly[18] = Money::FromUnits(7);
    const TPeriodArray copy = spareOnly;
    EXPECT_EQ(copy[18], Money::FromUnits(7));
    EXPECT_TRUE(copy[-32].IsZero());
    EXPECT_TRUE(copy[17].IsZero());
}

TEST(PeriodModelTest, BudgetsReadAsZeroUntilWrittenAndStopAtTheirLastPeriod) {
    TBudgetXArray budget;
    // std::as_const reads through the const path, so reading an unwritten budget gives zero;
    // periods stop at 15, and index 16 throws.
    EXPECT_TRUE(std::as_const(budget)[15].IsZero());
    EXPECT_THROW(budget[16], std::out_of_range);
    budget[15] += Money::FromUnits(7);
    const TBudgetXArray copy = budget;
    budget[15] = Money();
    EXPECT_EQ(copy[15], Money::FromUnits(7));
    EXPECT_TRUE(budget[15].IsZero());
}

TEST(BalanceTablesTest, CapacityByMode) {
    EXPECT_EQ(BalanceCapacity(false), 500);
    EXPECT_EQ(BalanceCapacity(true), 700);
}

TEST(BalanceTablesTest, InitialisedTableSortsWithoutLosingARow) {
    TBalanceTable balances(500);
    TSortTable keys(500);
    balances[7].KMKREC.KCODE = "X";
    balances[7].HOJCNT = 1;
    balances[7].HOJLIST.resize(1);
    balances[7].SUMCOUNT = 3;
    balances[7].SUBREC = 9;
    balances[7].CUM[5] = Money::FromUnits(5);
    // The reset clears the codes, the sub-account list and the figures, but leaves SUMCOUNT and
    // SUBREC as they were.
    InitBalanceTables(balances, keys);
    EXPECT_TRUE(balances[7].KMKREC.KCODE.empty());
    EXPECT_EQ(balances[7].HOJCNT, 0);
    EXPECT_TRUE(balances[7].HOJLIST.empty());
    EXPECT_TRUE(balances[7].CUM[5].IsZero());
    EXPECT_EQ(balances[7].SUMCOUNT, 3);  // kept, as the reset leaves counters to their owners
    EXPECT_EQ(balances[7].SUBREC, 9);

    // The reset gives every key the same value and its own row number, so sorting 0..499 must keep
    // all 500 rows, each exactly once.
    SortBalanceKeys(keys, 0, 499);
    std::set<int> rows;
    for (const auto& k : keys) {
        EXPECT_EQ(k.SORTKEY, "\xDF");
        rows.insert(k.BALINDEX);
    }
    EXPECT_EQ(rows.size(), 500u);
    EXPECT_EQ(*rows.begin(), 0);
    EXPECT_EQ(*rows.rbegin(), 499);

    TSortTable tooSmall(499);
    // A sort table one row short of the balance table is refused.
    EXPECT_THROW(InitBalanceTables(balances, tooSmall), std::invalid_argument);
}

TEST(BalanceTablesTest, KeysSortByteWiseWithHiddenRowsLast) {
    TSortTable keys = {
        {"\xDF", 0}, {"1180", 1}, {"1150" + MakeKeyCode("0010", 4), 2}, {"11801234", 3},
        {"1150" + MakeKeyCode(ToCp932("ア"), 4), 4}, {"1150" + MakeKeyCode("ZZ", 4), 5}, {"1150" + MakeKeyCode("0009", 4), 6},
    };
    SortBalanceKeys(keys, 0, static_cast<int>(keys.size()) - 1);
    std::vector<int> order;
    for (const auto& k : keys) order.push_back(k.BALINDEX);
    // Digits, then letters, then the double-byte code (lead byte 0x83), the total after its
    // accounts, a longer key after its prefix, and the hidden row at the end.
    EXPECT_EQ(order, (std::vector<int>{6, 2, 5, 4, 1, 3, 0}));

    // Only the range asked for is sorted.
    TSortTable partial = {{"3", 0}, {"2", 1}, {"1", 2}};
    // The bounds are inclusive indices, so only entries 1 and 2 are swapped and entry 0 keeps "3".
    SortBalanceKeys(partial, 1, 2);
    EXPECT_EQ(partial[0].SORTKEY, "3");
    EXPECT_EQ(partial[1].SORTKEY, "1");
}

TEST(BalanceTablesTest, MakeKeyCodeWorksOnCp932Bytes) {
    const std::string a = ToCp932("ア");  // 0x83 0x41
    const struct {
        const char* name;
        std::string text;
        int n;
        std::string key;
    } cases[] = {
        {"short code padded", "12", 4, "12  "},
        {"long code cut", "123456", 4, "1234"},
        {"double-byte character kept", a + "12", 4, a + "12"},
        {"character cut by the limit", "123" + a, 4, "123 "},
        {"lead byte at the end of a short text", "12\x83", 4, "12  "},
        {"lead byte without a valid second byte", "1\x83\x20" "2", 4, "1  2"},
        {"lead byte before a control byte", "\x83\x0A" "12", 4, "  12"},
        {"half-width katakana is one byte", "\xB1\xB2", 4, "\xB1\xB2  "},
        {"empty", "", 4, "    "},
    };
    // MakeKeyCode fills the text out to n bytes with spaces and cuts it at n bytes. A double-byte
    // character is never split: in "123"+a with n = 4, the lead byte would be the fourth byte, so
    // a space takes its place. A lead byte without a valid second byte is also turned into a
    // space.
    for (const auto& c : cases) EXPECT_EQ(MakeKeyCode(c.text, c.n), c.key) << c.name;
}

}  // namespace
}  // namespace rendo
