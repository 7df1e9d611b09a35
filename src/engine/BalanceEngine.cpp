#include "BalanceEngine.h"

#include <stdexcept>

#include "CalcPeriodBalances.h"
#include "DbTotalCaptions.h"
#include "PastAndBudgetLoad.h"
#include "TrialBalanceLoad.h"

namespace rendo {

int GetBalanceCapacity(const TACCINF& accInf) { return BalanceCapacity(accInf.MedicalMode); }

void CalcPeriodBalances(TBalanceTable& balances, const TCalcEnv& env, int noCarryForward, int rangeKind,
                        int startPeriod, int endPeriod, int jigyouMask) {
    if (env.accInf.MedicalMode)
        CalcMedicalPeriodBalances(balances, env, noCarryForward, rangeKind, startPeriod, endPeriod, jigyouMask);
    else
        CalcGeneralPeriodBalances(balances, env, noCarryForward, rangeKind, startPeriod, endPeriod);
}

void TBalanceEngine::InitBalanceTables(TBalanceTable& balances, TSortTable& sortKeys) const {
    rendo::InitBalanceTables(balances, sortKeys);
}

void TBalanceEngine::LoadTrialBalance(TBalanceTable& balances, TSortTable& sortKeys, const TLoadArgs& args) const {
    const TLoadEnv env{db_, accInf_, settings_.tegataSousai};
    if (accInf_.MedicalMode)
        LoadMedicalTrialBalance(balances, sortKeys, env, args);
    else
        LoadGeneralTrialBalance(balances, sortKeys, env, args);
}

void TBalanceEngine::CalcPeriodBalances(TBalanceTable& balances, int noCarryForward, int rangeKind, int startPeriod,
                                        int endPeriod, int jigyouMask) const {
    TDbTotalCaptions captions(db_);
    const TCalcEnv env{accInf_, settings_.tegataSousai, settings_.kingakuPlus, &captions, db_.showError};
    rendo::CalcPeriodBalances(balances, env, noCarryForward, rangeKind, startPeriod, endPeriod, jigyouMask);
}

void TBalanceEngine::LoadPastAndBudget(TBalanceTable& balances, TSortTable& sortKeys, TLoadArgs args,
                                       int withBudget) const {
    // The comparison always reads the monthly statements with the previous years' own tax modes.
    args.statementKind = 2;
    args.priorTaxSign = -1;
    const TLoadEnv env{db_, accInf_, settings_.tegataSousai};
    LoadPastAndBudgetTables(balances, sortKeys, env, args, withBudget);
}

void TBalanceEngine::LoadPastYearsOnto(TBalanceTable& balances, const TLoadArgs& args) const {
    // The comparison's own fill is this monthly statement (its previous-year tax sign of -1 reads
    // as the 0 of a plain load does); any other fill would give other rows for last year to go into.
    if (args.statementKind != 2 || args.priorTaxSign >= 1)
        throw std::logic_error("the past years go onto the monthly statement's tables only");
    LoadPastYearsOntoTables(balances, TLoadEnv{db_, accInf_, settings_.tegataSousai}, args);
}

bool TBalanceEngine::HoldsPastYears() const {
    return PastYearsHeld(TLoadEnv{db_, accInf_, settings_.tegataSousai});
}

}  // namespace rendo
