/*
 * Lays out the sixteen-cell period panel. KikanClosingDate finds the closing date of a date's
 * accounting month, and KikanCellOfDate turns the months between two closing dates into a cell.
 * LayoutFiscalYear uses both to label and enable each cell.
 */
#include "KikanPanelLayout.h"

namespace rendo {

using namespace std::chrono;

year_month_day KikanClosingDate(const year_month_day& date, int months, int sime) {
    if (!((sime >= 1 && sime <= 28) || sime == 99)) return date;
    year_month ym = year_month{date.year(), date.month()} + std::chrono::months{months};
    // A date past the closing day belongs to the next month: with closing day 20, 25 March 2024
    // gives 20 April 2024.
    if (sime != 99 && static_cast<unsigned>(date.day()) > static_cast<unsigned>(sime)) ym += std::chrono::months{1};
    if (sime == 99) return year_month_day{year_month_day_last{ym.year(), month_day_last{ym.month()}}};
    return year_month_day{ym.year(), ym.month(), day{static_cast<unsigned>(sime)}};
}

int KikanCellOfDate(const year_month_day& start, const year_month_day& date, int sime) {
    const year_month_day a = KikanClosingDate(start, 0, sime);
    const year_month_day b = KikanClosingDate(date, 0, sime);
    const int m = (static_cast<int>(b.year()) - static_cast<int>(a.year())) * 12 +
                  static_cast<int>(static_cast<unsigned>(b.month())) - static_cast<int>(static_cast<unsigned>(a.month()));
    if (m < 0 || m > 11) return 15;
    // One extra cell follows every three months, so m 3 gives cell 4 and m 11 gives cell 14.
    return m + m / 3;
}

TKikanLayout LayoutFiscalYear(int sime, const year_month_day& kaisi, const year_month_day& kimatu,
                              const year_month_day& kishu, bool kessan) {
    TKikanLayout l;
    const int lastMonthCell = KikanCellOfDate(kishu, kimatu, sime);
    // A year that ends beyond the panel closes on the closing cell itself.
    l.LastNo = lastMonthCell >= 15 ? 15 : lastMonthCell + 1;
    l.LastSelectable = kessan ? l.LastNo : l.LastNo - 1;
    l.FirstEnabled = KikanCellOfDate(kishu, kaisi, sime);
    // A start outside the year gives 15 and is pulled back to the last selectable cell.
    if (l.FirstEnabled > l.LastSelectable) l.FirstEnabled = l.LastSelectable;
    for (int j = 0; j < 16; ++j) {
        l.Text[j].clear();
        l.PeriodNo[j] = j;
        l.Enabled[j] = j >= l.FirstEnabled && j <= l.LastSelectable;
    }
    // A six-month year has its last month in cell 6, so cell 7 becomes the closing cell and the
    // later cells stay blank.
    for (int j = 0; j <= l.LastNo; ++j) {
        if (j == l.LastNo) {
            l.Text[j] = "決";
            l.PeriodNo[j] = 15;
        } else if (j == 3 || j == 7 || j == 11) {
            l.Text[j] = "・";
        } else {
            // j - j / 4 skips the adjustment cells: cell 9 is 9 - 2 = 7 months after kishu.
            const year_month_day closing = KikanClosingDate(kishu, j - j / 4, sime);
            l.Text[j] = std::to_string(static_cast<unsigned>(closing.month()));
        }
    }
    return l;
}

}  // namespace rendo
