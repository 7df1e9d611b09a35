#pragma once
#include "BalanceTables.h"
#include "CalcEnv.h"
#include "TAccInf.h"
#include "TBalance.h"

namespace rendo {

//! Rows each table needs for the open data set: 700 in medical mode, else 500.
int GetBalanceCapacity(const TACCINF& accInf);

//! Range figures, totals, captions and shares for periods startPeriod..endPeriod (1-16), by the
//! medical or the general rules as the data set's MedicalMode says at the moment of the call.
//! The general rules ignore jigyouMask.
void CalcPeriodBalances(TBalanceTable& balances, const TCalcEnv& env, int noCarryForward, int rangeKind,
                        int startPeriod, int endPeriod, int jigyouMask);

//! The end period a caller passes for the panel's end cell: the year-end adjustment period (16)
//! when the range ends on the last cell of a short year, else the cell's own period.
constexpr int RangeEndPeriod(int endCell, int lastCell) {
    return lastCell != 15 && endCell == lastCell ? 16 : endCell + 1;
}

}  // namespace rendo
