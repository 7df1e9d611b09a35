/*
 * Tests DeriveAccInfPeriods and its cell helpers. These turn a fiscal year's start, end, entry
 * start, closing day and start number into a sixteen-cell layout. The twelve month cells skip
 * cells 3, 7 and 11, and the results are a start cell, an end cell, month counts and the dates of
 * the two previous years. Year builds a TACCINF from dates and derives it, so each case states
 * only its inputs and the fields expected back.
 */
#include "TAccInf.h"

#include <gtest/gtest.h>

namespace rendo {
namespace {

using namespace std::chrono;

TACCINF Year(year_month_day kishu, year_month_day kimatu, year_month_day kaisi, int sime, int kaisino) {
    TACCINF info;
    info.KISHU = kishu;
    info.KIMATU = kimatu;
    info.KAISI = kaisi;
    info.SIME = sime;
    info.KAISINO = kaisino;
    DeriveAccInfPeriods(info);
    return info;
}

TEST(TAccInfTest, CellsAndMonthsOfTypicalYears) {
    struct Case {
        const char* name;
        TACCINF info;
        // EntryMonths and YearMonths count from 0: a twelve-month year has 11, and the
        // October-March year has 5, whose last month lands on cell 6 and so ends at cell 7.
        int startCell, endCell, entryMonths, yearMonths;
    };
    // A start number of 4 gives start cell 4, because cell 3 is skipped, and EntryMonths 3. A
    // start number of 13 falls back to the values of a year entered from its first month.
    const Case cases[] = {
        {"April-March, month end", Year(2023y / 4 / 1, 2024y / 3 / 31, 2023y / 4 / 1, 99, 1), 0, 15, 0, 11},
        {"first short year October-March", Year(2023y / 10 / 1, 2024y / 3 / 31, 2023y / 10 / 1, 99, 1), 0, 7, 0, 5},
        {"entries start in the fourth month", Year(2023y / 4 / 1, 2024y / 3 / 31, 2023y / 7 / 1, 99, 4), 4, 15, 3, 11},
        {"closing day 20", Year(2023y / 3 / 21, 2024y / 3 / 20, 2023y / 3 / 21, 20, 1), 0, 15, 0, 11},
        {"closing day 20, entries from the 21st of July", Year(2023y / 3 / 21, 2024y / 3 / 20, 2023y / 7 / 21, 20, 5),
         5, 15, 4, 11},
        {"calendar months", Year(2023y / 1 / 1, 2023y / 12 / 31, 2023y / 1 / 1, 0, 1), 0, 15, 0, 11},
        {"thirteen months", Year(2023y / 1 / 1, 2024y / 1 / 31, 2023y / 1 / 1, 99, 12), 14, -1, 0, 12},
        {"start month out of range", Year(2023y / 4 / 1, 2024y / 3 / 31, 2023y / 4 / 1, 99, 13), 0, 15, 0, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.info.StartCell, c.startCell);
        EXPECT_EQ(c.info.EndCell, c.endCell);
        EXPECT_EQ(c.info.EntryMonths, c.entryMonths);
        EXPECT_EQ(c.info.YearMonths, c.yearMonths);
    }
}

TEST(TAccInfTest, CellOfEveryMonthSkipsTheAdjustmentCells) {
    const int expected[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(StartCellOfMonth(month), expected[month - 1]) << month;
    EXPECT_EQ(StartCellOfMonth(0), 0);
    // End cells of short years: the cell after that of the last month.
    EXPECT_EQ(EndCellOfMonths(0), 1);
    EXPECT_EQ(EndCellOfMonths(2), 3);
    EXPECT_EQ(EndCellOfMonths(3), 5);
    EXPECT_EQ(EndCellOfMonths(8), 11);
}

TEST(TAccInfTest, ClosingDayMovesLateDatesIntoTheNextMonth) {
    // With closing day 20, the 21st moves to the 20th of the next month. With 99 the result is the
    // month's last day, including the leap February. With 31, 3 February stays as it is.
    EXPECT_EQ(ClosingDayAdjusted(2023y / 12 / 21, 20), 2024y / 1 / 20);
    EXPECT_EQ(ClosingDayAdjusted(2023y / 12 / 20, 20), 2023y / 12 / 20);
    EXPECT_EQ(ClosingDayAdjusted(2024y / 2 / 3, 99), 2024y / 2 / 29);
    EXPECT_EQ(ClosingDayAdjusted(2023y / 2 / 3, 99), 2023y / 2 / 28);
    EXPECT_EQ(ClosingDayAdjusted(2023y / 2 / 3, 31), 2023y / 2 / 3);
}

// Without recorded starts, each previous year starts twelve months earlier, falling to 28 February
// when the 29th does not exist, and ends the day before the following year starts.
TEST(TAccInfTest, PreviousYearsFromRecordedStartsOrTwelveMonthsBack) {
    TACCINF info = Year(2024y / 2 / 29, 2025y / 2 / 28, 2024y / 2 / 29, 99, 1);
    EXPECT_EQ(info.NendoKISHU[0], 2024y / 2 / 29);
    EXPECT_EQ(info.NendoKIMATU[0], 2025y / 2 / 28);
    EXPECT_EQ(info.NendoKISHU[1], 2023y / 2 / 28);
    EXPECT_EQ(info.NendoKIMATU[1], 2024y / 2 / 28);
    EXPECT_EQ(info.NendoKISHU[2], 2022y / 2 / 28);
    EXPECT_EQ(info.NendoKIMATU[2], 2023y / 2 / 27);

    // A short previous year recorded in zKISHU is taken as it stands.
    info.zKISHU = 2023y / 10 / 1;
    DeriveAccInfPeriods(info);
    EXPECT_EQ(info.NendoKISHU[1], 2023y / 10 / 1);
    EXPECT_EQ(info.NendoKISHU[2], 2022y / 10 / 1);
    EXPECT_EQ(info.NendoKIMATU[2], 2023y / 9 / 30);
    // zzKISHU likewise replaces the start of the year two back.
    info.zzKISHU = 2022y / 4 / 1;
    DeriveAccInfPeriods(info);
    EXPECT_EQ(info.NendoKISHU[2], 2022y / 4 / 1);
}

TEST(TAccInfTest, MedicalModeOnlyForMedicalChart) {
    const struct {
        int dataType, codeType;
        bool medical;
    } cases[] = {{3, 1, true}, {3, 2, false}, {1, 1, false}, {2, 1, false}};
    for (const auto& c : cases) {
        TACCINF info;
        info.DATATYPE = c.dataType;
        info.CODETYPE = c.codeType;
        DeriveAccInfPeriods(info);
        EXPECT_EQ(info.MedicalMode, c.medical) << c.dataType << "/" << c.codeType;
    }
}

}  // namespace
}  // namespace rendo
