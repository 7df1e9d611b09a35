#include "BalanceEngine.h"

#include "CalcPeriodBalances.h"
#include "DataModule.h"
#include "DbErrorReport.h"
#include "DbTotalCaptions.h"
#include "SettingsRegistry.h"
#include "WorkFolders.h"
#include "PastAndBudgetLoad.h"
#include "TrialBalanceLoad.h"

namespace rendo {

TEngineDatabase EngineDatabaseOf(TDM& dm) {
    TEngineDatabase db;
    db.database = &dm.IBDatabaseDAT;
    db.transaction = &dm.IBTransactionDAT;
    db.snapshot = &dm.IBTransactionDATSS;
    db.reportEngineError = [](const EFbError& error, const std::string& title) {
        ReportEngineError(error, title, WorkFolders().ProductDir);
    };
    db.showCommaMessage = [](const std::string& text) { ShowCommaMessage(text); };
    db.getAccReg = [](const std::string& group, const std::string& code, const std::string& type,
                      const std::string& defaultValue) { return GetAccReg(group, code, type, defaultValue).Text; };
    return db;
}

TEngineSettings EngineSettingsOf(const TDM& dm) { return TEngineSettings{dm.TegataSousaiKubun, dm.SysDef.KingakuPlus}; }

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
