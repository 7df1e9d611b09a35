#include "BalanceEngine.h"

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

void TBalanceEngine::LoadTrialBalance(TBalanceTable& balances, TSortTable& sortKeys, const std::string& branchCode,
                                      const std::string& deptCode, int taxMode, int scope, int reportKind,
                                      int statementKind, int allocate, int jigyouMask, int priorTaxSign) const {
    const TLoadArgs args{branchCode, deptCode, taxMode, scope, reportKind, statementKind, allocate, jigyouMask,
                         priorTaxSign};
    const TLoadEnv env{db_, accInf_, settings_.tegataSousai};
    if (accInf_.MedicalMode)
        LoadMedicalTrialBalance(balances, sortKeys, env, args);
    else
        LoadGeneralTrialBalance(balances, sortKeys, env, args);
}

void TBalanceEngine::CalcPeriodBalances(TBalanceTable& balances, int noCarryForward, int rangeKind, int startPeriod,
                                        int endPeriod, int jigyouMask) const {
    TDbTotalCaptions captions(db_);
    const TCalcEnv env{accInf_, settings_.tegataSousai, settings_.kingakuPlus, &captions};
    rendo::CalcPeriodBalances(balances, env, noCarryForward, rangeKind, startPeriod, endPeriod, jigyouMask);
}

void TBalanceEngine::LoadPastAndBudget(TBalanceTable& balances, TSortTable& sortKeys, const std::string& branchCode,
                                       const std::string& deptCode, int taxMode, int scope, int reportKind,
                                       int allocate, int jigyouMask, int withBudget) const {
    const TLoadArgs args{branchCode, deptCode, taxMode, scope, reportKind, 2, allocate, jigyouMask, -1};
    const TLoadEnv env{db_, accInf_, settings_.tegataSousai};
    LoadPastAndBudgetTables(balances, sortKeys, env, args, withBudget);
}

}  // namespace rendo
