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

//! The two previous years into period indices -32..0 of tables a monthly trial-balance load has
//! filled (the export's own load: statement kind 2, the previous year's tax sign not asked), and
//! then the totals of every period index: last year's figures as LoadPastAndBudgetTables gives them
//! without budgets, without filling this year a second time. This year's indices are left as the
//! past-year statement leaves them (a data set that starts mid-year gets its first periods again),
//! so the caller takes this year's figures first.
void LoadPastYearsOntoTables(TBalanceTable& balances, const TLoadEnv& env, const TLoadArgs& args);

//! The totals of every period index (NET, CUM) and budget period, and the per-period shares:
//! the grouping and cascade of the statements, figure by figure.
void BuildPeriodTotals(TBalanceTable& balances, const TACCINF& accInf, int jigyouMask);

}  // namespace rendo
