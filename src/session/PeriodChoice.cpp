#include "PeriodChoice.h"

#include "DateFormat.h"

namespace rendo {
namespace {

bool Digits(const std::string& text, size_t from, size_t count) {
    if (text.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

std::string Ymd(const std::chrono::year_month_day& d) { return FormatDateTime("yyyy/mm/dd", d); }

int CellOf(const std::string& text, const TACCINF& info) {
    if ((text.size() == 1 || text.size() == 2) && Digits(text, 0, text.size())) {
        const int cell = std::stoi(text);
        if (cell > 15) throw EPeriodError("a period cell is 0 to 15, not " + text);
        return cell;
    }
    if (text.size() == 7 && Digits(text, 0, 4) && text[4] == '-' && Digits(text, 5, 2)) {
        using namespace std::chrono;
        const int y = std::stoi(text.substr(0, 4));
        const unsigned m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
        if (m >= 1 && m <= 12) {
            const int months = MonthsBetween(info.KISHU, year_month_day{year{y}, month{m}, day{1}}, info.SIME);
            if (months < 0 || months > info.YearMonths || months > 11)
                throw EPeriodError(text + " is not a month of the fiscal year " + Ymd(info.KISHU) + "-" + Ymd(info.KIMATU));
            return CellOfFiscalMonth0(months);
        }
    }
    throw EPeriodError("a period is a panel cell 0-15 or a month YYYY-MM, not \"" + text + "\"");
}

}  // namespace

TPeriodRange ResolvePeriodRange(const std::string& from, const std::string& to, const TACCINF& info) {
    const int lastCell = info.EndCell;
    if (lastCell < 0) throw EPeriodError("the fiscal year is longer than twelve months");
    const int startCell = from.empty() ? info.StartCell : CellOf(from, info);
    const int endCell = to.empty() ? lastCell : CellOf(to, info);
    auto name = [](const std::string& text, int cell) {
        return (text.empty() ? "cell " : text + ", cell ") + std::to_string(cell);
    };
    const std::string start = name(from, startCell);
    const std::string end = name(to, endCell);
    const std::string closing = " the closing period (cell " + std::to_string(lastCell) + ")";
    if (startCell < info.StartCell)
        throw EPeriodError("--from (" + start + ") lies before bookkeeping starts (cell " + std::to_string(info.StartCell) + ")");
    if (endCell > lastCell) throw EPeriodError("--to (" + end + ") lies after" + closing);
    if (startCell > lastCell) throw EPeriodError("--from (" + start + ") lies after" + closing);
    if (startCell > endCell) throw EPeriodError("--from (" + start + ") lies after --to (" + end + ")");
    return TPeriodRange(startCell, endCell, lastCell);
}

}  // namespace rendo
