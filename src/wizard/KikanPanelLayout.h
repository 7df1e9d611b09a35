#pragma once
#include <array>
#include <chrono>
#include <string>

namespace rendo {

//! Months elapsed at the end of each panel cell, and which cells are adjustment periods.
inline constexpr std::array<int, 16> kMonthCountTable = {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12};
inline constexpr std::array<int, 16> kAdjustmentCellTable = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

//! The closing date `months` after `date` with closing day `sime` (1-28, or 99 for month end): a
//! date after its month's closing day belongs to the next month. Another closing day leaves the
//! date as it is.
std::chrono::year_month_day KikanClosingDate(const std::chrono::year_month_day& date, int months, int sime);

//! The panel cell of `date` in the year that starts on `start`. A date before the start, or
//! twelve or more months after it, gives the closing cell 15: the panel has no room for a
//! thirteenth month.
int KikanCellOfDate(const std::chrono::year_month_day& start, const std::chrono::year_month_day& date, int sime);

//! The sixteen cells of the period panel laid out for one fiscal year.
struct TKikanLayout {
    std::array<std::string, 16> Text;  // month number, "・" for an adjustment cell, "決" for the closing cell
    std::array<int, 16> PeriodNo{};    // the period a cell stands for; 15 for the closing cell
    std::array<bool, 16> Enabled{};
    int FirstEnabled = 0;   // the cell of the month bookkeeping starts
    int LastNo = 15;        // the closing cell: one beyond the last month's cell
    int LastSelectable = 15;  // LastNo, or the last month's cell when the closing cell cannot be chosen
};

//! Lays the panel out for the year from `kishu` to `kimatu` whose books start on `kaisi`.
//! `kessan`: the closing cell can be chosen.
TKikanLayout LayoutFiscalYear(int sime, const std::chrono::year_month_day& kaisi, const std::chrono::year_month_day& kimatu,
                              const std::chrono::year_month_day& kishu, bool kessan);

}  // namespace rendo
