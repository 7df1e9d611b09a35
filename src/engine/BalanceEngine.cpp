#include "BalanceEngine.h"

#include "CalcPeriodBalances.h"

namespace rendo {

int GetBalanceCapacity(const TACCINF& accInf) { return BalanceCapacity(accInf.MedicalMode); }

void CalcPeriodBalances(TBalanceTable& balances, const TCalcEnv& env, int noCarryForward, int rangeKind,
                        int startPeriod, int endPeriod, int jigyouMask) {
    if (env.accInf.MedicalMode)
        CalcMedicalPeriodBalances(balances, env, noCarryForward, rangeKind, startPeriod, endPeriod, jigyouMask);
    else
        CalcGeneralPeriodBalances(balances, env, noCarryForward, rangeKind, startPeriod, endPeriod);
}

}  // namespace rendo
