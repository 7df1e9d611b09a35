#pragma once
#include <string>
#include <utility>

#include "BalanceTables.h"
#include "CalcEnv.h"
#include "EngineDatabase.h"
#include "PeriodRange.h"
#include "TAccInf.h"
#include "TBalance.h"
#include "TrialBalanceLoad.h"

namespace rendo {

//! Rows each table starts with for the open data set: 700 in medical mode, else 500. A load grows
//! both tables when the chart has more accounts than that.
int GetBalanceCapacity(const TACCINF& accInf);

//! Range figures, totals, captions and shares for periods startPeriod..endPeriod (1-16), by the
//! medical or the general rules as the data set's MedicalMode says at the moment of the call.
//! The general rules ignore jigyouMask.
void CalcPeriodBalances(TBalanceTable& balances, const TCalcEnv& env, int noCarryForward, int rangeKind,
                        int startPeriod, int endPeriod, int jigyouMask);

//! Settings of the operator and the system that the statements follow, loaded at start-up.
struct TEngineSettings {
    int tegataSousai = 0;  // "決算書手形相殺区分": offset discounted and endorsed bills
    int kingakuPlus = 0;   // append "金額" to profit captions
};

//! The engine's entry: every operation reads the open data set's MedicalMode when it is called and
//! runs the medical or the general implementation. The tables belong to the caller.
class TBalanceEngine {
public:
    TBalanceEngine(TEngineDatabase db, const TACCINF& accInf, TEngineSettings settings)
        : db_(std::move(db)), accInf_(accInf), settings_(settings) {}

    int GetBalanceCapacity() const { return rendo::GetBalanceCapacity(accInf_); }
    void InitBalanceTables(TBalanceTable& balances, TSortTable& sortKeys) const;

    //! Fills and sorts the tables from the company database (args.jigyouMask: medical only;
    //! args.priorTaxSign: general closing kind only).
    void LoadTrialBalance(TBalanceTable& balances, TSortTable& sortKeys, const TLoadArgs& args) const;

    void CalcPeriodBalances(TBalanceTable& balances, int noCarryForward, int rangeKind, int startPeriod, int endPeriod,
                            int jigyouMask) const;

    //! The trial balance with the two previous years, the budgets and the per-period totals.
    //! args.statementKind and args.priorTaxSign are the comparison's own and not read.
    void LoadPastAndBudget(TBalanceTable& balances, TSortTable& sortKeys, TLoadArgs args, int withBudget) const;
    //! Onto tables LoadTrialBalance filled with the monthly statement (args.statementKind 2, no
    //! previous-year tax sign): the two previous years and the totals of every period index, as
    //! LoadPastAndBudget gives them without budgets. This year's figures are to be taken before.
    void LoadPastYearsOnto(TBalanceTable& balances, const TLoadArgs& args) const;
    //! False when the books hold no amount for either previous year: LoadPastAndBudget would then
    //! put zeros in every past period. True when it cannot tell (after a reported error).
    bool HoldsPastYears() const;

private:
    TEngineDatabase db_;
    const TACCINF& accInf_;
    TEngineSettings settings_;
};

}  // namespace rendo
