/*
 * Turns the --from/--to texts into panel cells of the data set's fiscal year and checks that the
 * range fits. A text of one or two digits is the cell itself. A "YYYY-MM" text becomes its month
 * offset from the fiscal year's start, then a cell through CellOfFiscalMonth0. Every failure
 * throws EPeriodError, and the message names the text and its cell.
 */
#include "PeriodChoice.h"

#include "DateFormat.h"
#include "Translation.h"

namespace rendo {
namespace {

bool Digits(const std::string& text, size_t from, size_t count) {
    // Checking the size first keeps the digit loop inside the text, so a short text is simply not
    // digits.
    if (text.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

std::string Ymd(const std::chrono::year_month_day& d) { return FormatDateTime("yyyy/mm/dd", d); }

int CellOf(const std::string& text, const TACCINF& info) {
    // "7" gives cell 7 and "15" cell 15, while "16" throws. Three or more digits fall through to
    // the general error at the end.
    if ((text.size() == 1 || text.size() == 2) && Digits(text, 0, text.size())) {
        const int cell = std::stoi(text);
        if (cell > 15) throw EPeriodError(Fill(Tr("a period cell is 0 to 15, not %1"), {text}));
        return cell;
    }
    if (text.size() == 7 && Digits(text, 0, 4) && text[4] == '-' && Digits(text, 5, 2)) {
        using namespace std::chrono;
        const int y = std::stoi(text.substr(0, 4));
        const unsigned m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
        // A month outside 1 to 12, such as "2024-13", falls through to the general format error
        // rather than the fiscal-year one.
        if (m >= 1 && m <= 12) {
            const int months = MonthsBetween(info.KISHU, year_month_day{year{y}, month{m}, day{1}}, info.SIME);
            // An offset of twelve or more is refused even when YearMonths would allow it.
            if (months < 0 || months > info.YearMonths || months > 11)
                throw EPeriodError(
                    Fill(Tr("%1 is not a month of the fiscal year %2-%3"), {text, Ymd(info.KISHU), Ymd(info.KIMATU)}));
            return CellOfFiscalMonth0(months);
        }
    }
    throw EPeriodError(Fill(Tr("a period is a panel cell 0-15 or a month YYYY-MM, not \"%1\""), {text}));
}

}  // namespace

TPeriodRange ResolvePeriodRange(const std::string& from, const std::string& to, const TACCINF& info) {
    const int lastCell = info.EndCell;
    // A negative EndCell marks a fiscal year of more than twelve months, so no range can be
    // resolved.
    if (lastCell < 0) throw EPeriodError(Tr("the fiscal year is longer than twelve months"));
    const int startCell = from.empty() ? info.StartCell : CellOf(from, info);
    const int endCell = to.empty() ? lastCell : CellOf(to, info);
    auto name = [](const std::string& text, int cell) {
        return text.empty() ? Fill(Tr("cell %1"), {std::to_string(cell)})
                            : Fill(Tr("%1, cell %2"), {text, std::to_string(cell)});
    };
    const std::string start = name(from, startCell);
    const std::string end = name(to, endCell);
    // The checks run in this order, so a text that breaks several rules reports the first one.
    // With StartCell 0 and last cell 15, from "3" and to "2" pass the first three checks and fail
    // with "--from (3, cell 3) lies after --to (2, cell 2)".
    if (startCell < info.StartCell)
        throw EPeriodError(Fill(Tr("--from (%1) lies before bookkeeping starts (cell %2)"),
                                {start, std::to_string(info.StartCell)}));
    const std::string last = std::to_string(lastCell);
    if (endCell > lastCell)
        throw EPeriodError(Fill(Tr("--to (%1) lies after the closing period (cell %2)"), {end, last}));
    if (startCell > lastCell)
        throw EPeriodError(Fill(Tr("--from (%1) lies after the closing period (cell %2)"), {start, last}));
    if (startCell > endCell) throw EPeriodError(Fill(Tr("--from (%1) lies after --to (%2)"), {start, end}));
    return TPeriodRange(startCell, endCell, lastCell);
}

}  // namespace rendo
