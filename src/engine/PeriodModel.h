#pragma once
#include <array>
#include <stdexcept>
#include <string>

#include "Money.h"
#include "MoneyArrayOnWrite.h"
#include "PeriodRange.h"

namespace rendo {

// Engine periods are 1-16: twelve months with an adjustment period after months 3, 6, 9 and 12.
// The period panel numbers the same periods 0-15.
inline constexpr int kFirstPeriod = 1;
inline constexpr int kLastPeriod = 16;

// A period index runs over three fiscal years: -32 is the opening of the year before last, -31..-16
// its periods, -15..0 the previous year's, 1..16 the current year's; 0 doubles as the current
// opening. 17-19 are spare.
inline constexpr int kPeriodIndexMin = -32;
inline constexpr int kPeriodIndexMax = 19;
inline constexpr int kPeriodIndexCount = kPeriodIndexMax - kPeriodIndexMin + 1;

//! Money per period index -32..19. The current year's indices (0..16) are held in place; those of
//! the two years before, and the spare 17..19, are made on the first write to one of them: only the
//! prior-year load fills the years before, nothing fills the spares, and a large chart carries
//! thousands of sub-accounts that would hold them empty. Reading an index that was never written
//! gives zero, as before.
class TPeriodArray {
public:
    Money& operator[](int t) {
        Check(t);
        if (Held(t)) return current_[static_cast<size_t>(t)];
        return others_[OtherSlot(t)];
    }
    Money operator[](int t) const {
        Check(t);
        if (Held(t)) return current_[static_cast<size_t>(t)];
        return others_[OtherSlot(t)];
    }
    void Clear() {
        current_.fill(Money());
        others_.Clear();
    }
    //! Zeroes the indices from..to inclusive.
    void Clear(int from, int to) {
        for (int t = from; t <= to; ++t) {
            Check(t);
            if (Held(t) || others_.Written()) (*this)[t] = Money();
        }
    }

private:
    // Checked always: a period outside the arrays is a caller's fault that must not read or write
    // a neighbouring figure.
    static void Check(int t) {
        if (t < kPeriodIndexMin || t > kPeriodIndexMax) throw std::out_of_range("period index " + std::to_string(t));
    }
    static constexpr bool Held(int t) { return t >= 0 && t <= kLastPeriod; }
    // The years before come first (-32..-1), the spares after them.
    static constexpr size_t OtherSlot(int t) {
        return static_cast<size_t>(t < 0 ? t - kPeriodIndexMin : -kPeriodIndexMin + (t - kLastPeriod - 1));
    }
    std::array<Money, kLastPeriod + 1> current_{};
    TMoneyArrayOnWrite<kPeriodIndexCount - (kLastPeriod + 1)> others_;
};

//! Engine period of a period-panel cell.
constexpr int PeriodOfPanelCell(int cell) { return cell + 1; }

//! Engine period of the 0-based fiscal month m; -1 outside 0-11.
constexpr int PeriodOfFiscalMonth0(int m) {
    if (m < 0 || m > 11) return -1;
    return CellOfFiscalMonth0(m) + 1;
}

//! Period-panel cell of the fiscal month 1-12; -1 outside.
constexpr int PanelCellOfMonth(int month) {
    if (month < 1 || month > 12) return -1;
    return CellOfFiscalMonth0(month - 1);
}

//! Number of periods before fiscal month 1-12 (0 for month 1, 4 for month 4, 14 for month 12).
constexpr int PeriodsBeforeMonth(int month) { return month >= 1 && month <= 12 ? PanelCellOfMonth(month) : 0; }

}  // namespace rendo
