#pragma once

namespace rendo {

// A fiscal year has sixteen periods: twelve months with an adjustment period after every third
// month. The period panel numbers them as cells 0-15, the engine as periods 1-16.

//! Panel cell of the 0-based fiscal month m (0-11): months skip the adjustment cells 3, 7, 11, 15.
constexpr int CellOfFiscalMonth0(int m) { return m + m / 3; }

//! The engine period an export ends with for the panel's end cell: the year-end adjustment period
//! (16) when the range ends on the closing cell of a short year, else the cell's own period.
constexpr int RangeEndPeriod(int endCell, int lastCell) {
    return lastCell != 15 && endCell == lastCell ? 16 : endCell + 1;
}

//! A chosen range of panel cells in a year whose closing period is LastCell() (15 for twelve
//! months). It knows both numberings, so nobody converts by hand.
class TPeriodRange {
public:
    constexpr TPeriodRange() = default;
    constexpr TPeriodRange(int startCell, int endCell, int lastCell)
        : startCell_(startCell), endCell_(endCell), lastCell_(lastCell) {}

    constexpr int StartCell() const { return startCell_; }
    constexpr int EndCell() const { return endCell_; }
    constexpr int LastCell() const { return lastCell_; }
    //! Engine periods 1-16 of the range.
    constexpr int StartPeriod() const { return startCell_ + 1; }
    constexpr int EndPeriod() const { return RangeEndPeriod(endCell_, lastCell_); }

    constexpr bool operator==(const TPeriodRange&) const = default;

private:
    int startCell_ = 0;
    int endCell_ = 0;
    int lastCell_ = 15;
};

}  // namespace rendo
