#pragma once
#include "CalcEnv.h"
#include "TBalance.h"

namespace rendo {

// Fixed rows of the general layout.
inline constexpr int kGeneralFirstAccountRow = 51;
inline constexpr int kBillSpecialRow1 = 48;
inline constexpr int kBillSpecialRow2 = 49;

//! General calculation: the figures of the period range startPeriod..endPeriod (1-16) for every
//! account and sub-account, the total rows, the retained-earnings balancing figure, the profit
//! lines with their captions and the shares. rangeKind 1-6 choose a quarter or half year instead.
void CalcGeneralPeriodBalances(TBalanceTable& balances, const TCalcEnv& env, int noCarryForward, int rangeKind,
                               int startPeriod, int endPeriod);

// Fixed rows of the medical layout.
inline constexpr int kMedicalFirstAccountRow = 61;

//! Medical calculation: as the general one with the totals of the medical chart, grouped by the
//! business-category mask.
void CalcMedicalPeriodBalances(TBalanceTable& balances, const TCalcEnv& env, int noCarryForward, int rangeKind,
                               int startPeriod, int endPeriod, int jigyouMask);

}  // namespace rendo
