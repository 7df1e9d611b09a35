/*
 * Checks how ResolvePeriodRange turns --from and --to texts into panel cells of a fiscal year, and
 * which texts it refuses with which EPeriodError message. Year builds the TACCINF each case is
 * resolved against.
 */
#include "PeriodChoice.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace rendo {
namespace {

using namespace std::chrono;

// Bookkeeping starts on the first day of the year; DeriveAccInfPeriods fills the periods once the
// other fields are set.
TACCINF Year(year_month_day kishu, year_month_day kimatu, int sime, int kaisino = 1) {
    TACCINF info;
    info.KISHU = kishu;
    info.KIMATU = kimatu;
    info.KAISI = kishu;
    info.SIME = sime;
    info.KAISINO = kaisino;
    DeriveAccInfPeriods(info);
    return info;
}

TEST(PeriodRangeTest, CellsAndMonthsOfTheFiscalYear) {
    const TACCINF april = Year(2024y / April / 1, 2025y / March / 31, 99);
    const TACCINF shortYear = Year(2024y / October / 1, 2025y / March / 31, 99);
    const TACCINF lateStart = Year(2024y / April / 1, 2025y / March / 31, 99, 4);
    // Closing on the 20th: the year from 21 April closes its first month on 20 May.
    const TACCINF closing20 = Year(2024y / April / 21, 2025y / April / 20, 20);
    // An empty text stands for the year's end: cells 0 to 15, 0 to 7 for the short year, and from
    // cell 4 with KAISINO 4. Months and cell numbers can be mixed, as in 2025-03 to 15.
    const struct {
        const TACCINF& info;
        const char *from, *to;
        int start, end;
    } cases[] = {
        {april, "", "", 0, 15},
        {april, "2024-04", "2024-04", 0, 0},
        {april, "2024-06", "2024-07", 2, 4},
        {april, "0", "3", 0, 3},
        {april, "2025-03", "15", 14, 15},
        {april, "", "2025-01", 0, 12},
        {shortYear, "", "", 0, 7},
        {shortYear, "2025-03", "7", 6, 7},
        {lateStart, "", "", 4, 15},
        {lateStart, "2024-07", "2024-09", 4, 6},
        {closing20, "2024-05", "2024-05", 0, 0},
        {closing20, "", "2025-04", 0, 14},
    };
    for (const auto& c : cases) {
        const TPeriodRange r = ResolvePeriodRange(c.from, c.to, c.info);
        EXPECT_EQ(r.StartCell(), c.start) << c.from << ".." << c.to;
        EXPECT_EQ(r.EndCell(), c.end) << c.from << ".." << c.to;
    }
}

TEST(PeriodRangeTest, RangesOutsideTheYearAreRefused) {
    const TACCINF april = Year(2024y / April / 1, 2025y / March / 31, 99);
    const TACCINF shortYear = Year(2024y / October / 1, 2025y / March / 31, 99);
    const TACCINF lateStart = Year(2024y / April / 1, 2025y / March / 31, 99, 4);
    // Order errors quote both texts and their cells; when --from is empty, only its cell is named.
    const struct {
        const TACCINF& info;
        const char *from, *to, *message;
    } cases[] = {
        {april, "2024-03", "", "2024-03 is not a month of the fiscal year 2024/04/01-2025/03/31"},
        {april, "", "2025-04", "2025-04 is not a month of the fiscal year 2024/04/01-2025/03/31"},
        {april, "16", "", "a period cell is 0 to 15, not 16"},
        {april, "x", "", "a period is a panel cell 0-15 or a month YYYY-MM, not \"x\""},
        {april, "2024-13", "", "a period is a panel cell 0-15 or a month YYYY-MM, not \"2024-13\""},
        {april, "5", "2", "--from (5, cell 5) lies after --to (2, cell 2)"},
        {shortYear, "", "8", "--to (8, cell 8) lies after the closing period (cell 7)"},
        {shortYear, "2025-04", "", "2025-04 is not a month of the fiscal year 2024/10/01-2025/03/31"},
        {lateStart, "2024-05", "", "--from (2024-05, cell 1) lies before bookkeeping starts (cell 4)"},
        {lateStart, "", "2", "--from (cell 4) lies after --to (2, cell 2)"},
    };
    // The macro checks both the exception type and its exact message.
    for (const auto& c : cases) EXPECT_THROW_MESSAGE(ResolvePeriodRange(c.from, c.to, c.info), EPeriodError, c.message);
}

}  // namespace
}  // namespace rendo
