/*
 * Checks how a fiscal year is laid out on the period panel: the cell texts, the last used cell,
 * the first enabled cell and the enabled range from LayoutFiscalYear, then KikanClosingDate for
 * several closing days and KikanCellOfDate for dates inside and outside a year.
 */
#include <gtest/gtest.h>

#include "KikanPanelLayout.h"

using namespace rendo;
using namespace std::chrono;

namespace {

// Joins every cell's text with a trailing space, empty cells as "_", so the expected strings show
// positions; a full year is 12 months, 3 "・" cells and 決, 16 cells.
std::string Texts(const TKikanLayout& l) {
    std::string out;
    for (const std::string& t : l.Text) out += (t.empty() ? "_" : t) + " ";
    return out;
}

}  // namespace

TEST(KikanPanelLayoutTest, YearsLayOutTheirCells) {
    // The call takes these fields in the order sime, kaisi, kimatu, kishu, not the order declared
    // here.
    const struct {
        const char* name;
        int sime;
        year_month_day kishu, kimatu, kaisi;
        const char* texts;
        int lastNo, firstEnabled;
    } cases[] = {
        {"April-March", 99, 2024y / April / 1, 2025y / March / 31, 2024y / April / 1,
         "4 5 6 ・ 7 8 9 ・ 10 11 12 ・ 1 2 3 決 ", 15, 0},
        {"short October-March", 99, 2024y / October / 1, 2025y / March / 31, 2024y / October / 1,
         "10 11 12 ・ 1 2 3 決 _ _ _ _ _ _ _ _ ", 7, 0},
        {"books start in the fourth month", 99, 2024y / April / 1, 2025y / March / 31, 2024y / July / 1,
         "4 5 6 ・ 7 8 9 ・ 10 11 12 ・ 1 2 3 決 ", 15, 4},
        {"closing day 20: 21 March starts the April closing", 20, 2024y / March / 21, 2025y / March / 20, 2024y / March / 21,
         "4 5 6 ・ 7 8 9 ・ 10 11 12 ・ 1 2 3 決 ", 15, 0},
        {"five-month first year", 99, 2024y / November / 1, 2025y / March / 31, 2024y / November / 1,
         "11 12 1 ・ 2 3 決 _ _ _ _ _ _ _ _ _ ", 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TKikanLayout l = LayoutFiscalYear(c.sime, c.kaisi, c.kimatu, c.kishu, true);
        EXPECT_EQ(Texts(l), c.texts);
        EXPECT_EQ(l.LastNo, c.lastNo);
        EXPECT_EQ(l.FirstEnabled, c.firstEnabled);
        // Whatever cell ends the year (15, 7 or 6 in these cases), it carries period number 15.
        EXPECT_EQ(l.PeriodNo[l.LastNo], 15);
        // Exactly the cells from FirstEnabled to LastNo are enabled; with books starting in July
        // that is cells 4 to 15, cell 4 being the 7 after "4 5 6 ・".
        for (int cell = 0; cell < 16; ++cell)
            EXPECT_EQ(l.Enabled[cell], cell >= c.firstEnabled && cell <= c.lastNo) << "cell " << cell;
    }
}

TEST(KikanPanelLayoutTest, WithoutTheClosingCellTheLastMonthIsTheLastChoice) {
    const TKikanLayout l = LayoutFiscalYear(99, 2024y / October / 1, 2025y / March / 31, 2024y / October / 1, false);
    // The closing cell still ends the layout at 7 but cannot be chosen, so 6, the March cell, is
    // the last choice.
    EXPECT_EQ(l.LastNo, 7);
    EXPECT_EQ(l.LastSelectable, 6);
    EXPECT_FALSE(l.Enabled[7]);
}

TEST(KikanPanelLayoutTest, ClosingDatesAndCells) {
    // Month end, leap year, a day past the closing day, and a closing day the books do not know.
    EXPECT_EQ(KikanClosingDate(2024y / January / 15, 1, 99), 2024y / February / 29);
    EXPECT_EQ(KikanClosingDate(2024y / January / 25, 0, 20), 2024y / February / 20);
    // 31 January is past closing day 28, so one month on from the February closing is 28 March.
    EXPECT_EQ(KikanClosingDate(2024y / January / 31, 1, 28), 2024y / March / 28);
    EXPECT_EQ(KikanClosingDate(2024y / January / 10, 3, 20), 2024y / April / 20);
    EXPECT_EQ(KikanClosingDate(2024y / January / 10, 3, 31), 2024y / January / 10);

    const year_month_day start = 2024y / April / 1;
    const struct {
        year_month_day date;
        int cell;
    } cells[] = {{2024y / April / 30, 0}, {2024y / June / 1, 2}, {2024y / July / 1, 4}, {2024y / December / 31, 10},
                 {2025y / March / 31, 14}, {2024y / March / 31, 15}, {2025y / April / 1, 15}};
    // The "・" cells are skipped: June is 2, July 4, March 2025 is 14, and a date before the start
    // or after the year falls in cell 15.
    for (const auto& c : cells) EXPECT_EQ(KikanCellOfDate(start, c.date, 99), c.cell) << static_cast<unsigned>(c.date.month());
}
