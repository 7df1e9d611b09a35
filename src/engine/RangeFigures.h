#pragma once
#include <functional>
#include <string>
#include "TBalance.h"

// Steps that the general and the medical calculation share.
namespace rendo {

//! Reports a start period below 1 (range kind 0), replaces the range by the quarter or half year of
//! rangeKind 1-6, and then keeps the range inside periods 1-16 so that no figure outside the year
//! is read.
void ResolvePeriodRange(int rangeKind, int& startPeriod, int& endPeriod,
                        const std::function<void(const std::string&)>& showError);

//! Zeroes the range figures of every row and of its sub-accounts.
void ClearRangeFigures(TBalanceTable& balances);

//! OPENBAL, DEBITSUM, CREDITSUM and PRIORBAL of an account row and its sub-accounts for s..e.
//! With `priorMovement` PRIORBAL is the previous year's movement over the range instead of its
//! balance at the range's end.
void ComputeRangeFigures(TBALANCE& row, bool noCarryForward, int s, int e, bool priorMovement);

//! Sets OPENBAL of the row and of its sub-accounts to zero.
void ClearOpening(TBALANCE& row);

//! CLOSEBAL of an account row and of its sub-accounts, and each sub-account's share of the row.
void ComputeClosing(TBALANCE& row);

//! Adds an account into a total row: counts it, adds its debits and credits, takes its direction,
//! and adds (directions 1, 3) or subtracts (2, 4) its balances.
void AddIntoTotal(TBALANCE& total, const TBALANCE& account, bool withPrior);

//! Whether a range kind covers only part of the year for the profit-and-loss opening.
constexpr bool IsPartYearRangeKind(int rangeKind) {
    return rangeKind == 2 || rangeKind == 3 || rangeKind == 4 || rangeKind == 6;
}

}  // namespace rendo
