#pragma once
#include "TrialBalanceLoad.h"

namespace rendo {

//! Whether the past-year statements have any amount to give: false when the books hold no amount
//! for either of the two previous years, whose statements then give every account zeros.
bool PastYearsHeld(const TLoadEnv& env);

//! Comparative and budget statements: the trial balance (statement kind 3 with budgets, else 2),
//! the two previous years' balances into period indices -32..0 of NET and CUM, the current year's
//! budgets, each profit-and-loss account's expense class, and then the totals of every period index
//! and budget period with each row's per-period share. One snapshot transaction throughout.
void LoadPastAndBudgetTables(TBalanceTable& balances, TSortTable& sortKeys, const TLoadEnv& env, TLoadArgs args,
                             int withBudget);

//! The totals of every period index (NET, CUM) and budget period, and the per-period shares:
//! the grouping and cascade of the statements, figure by figure.
void BuildPeriodTotals(TBalanceTable& balances, const TACCINF& accInf, int jigyouMask);

}  // namespace rendo
