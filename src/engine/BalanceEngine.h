#pragma once
#include <string>
#include <utility>

#include "BalanceTables.h"
#include "CalcEnv.h"
#include "EngineDatabase.h"
#include "TAccInf.h"
#include "TBalance.h"

namespace rendo {

//! Rows each table starts with for the open data set: 700 in medical mode, else 500. A load grows
//! both tables when the chart has more accounts than that.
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

//! Settings of the operator and the system that the statements follow, loaded at start-up.
struct TEngineSettings {
    int tegataSousai = 0;  // "決算書手形相殺区分": offset discounted and endorsed bills
    int kingakuPlus = 0;   // append "金額" to profit captions
};

class TDM;

//! The engine's view of the data module: the company connection with its default and snapshot
//! transactions, the engine error box and files (in the product folder), the comma message box
//! and the company settings.
TEngineDatabase EngineDatabaseOf(TDM& dm);
//! The bill-offset switch and the operator's "金額" switch as the data module loaded them.
TEngineSettings EngineSettingsOf(const TDM& dm);

//! The engine's entry: every operation reads the open data set's MedicalMode when it is called and
//! runs the medical or the general implementation. The tables belong to the caller.
class TBalanceEngine {
public:
    TBalanceEngine(TEngineDatabase db, const TACCINF& accInf, TEngineSettings settings)
        : db_(std::move(db)), accInf_(accInf), settings_(settings) {}

    int GetBalanceCapacity() const { return rendo::GetBalanceCapacity(accInf_); }
    void InitBalanceTables(TBalanceTable& balances, TSortTable& sortKeys) const;

    //! Fills and sorts the tables from the company database (jigyouMask: medical only;
    //! priorTaxSign: general closing kind only).
    void LoadTrialBalance(TBalanceTable& balances, TSortTable& sortKeys, const std::string& branchCode,
                          const std::string& deptCode, int taxMode, int scope, int reportKind, int statementKind,
                          int allocate, int jigyouMask, int priorTaxSign) const;

    void CalcPeriodBalances(TBalanceTable& balances, int noCarryForward, int rangeKind, int startPeriod, int endPeriod,
                            int jigyouMask) const;

    //! The trial balance with the two previous years, the budgets and the per-period totals.
    void LoadPastAndBudget(TBalanceTable& balances, TSortTable& sortKeys, const std::string& branchCode,
                           const std::string& deptCode, int taxMode, int scope, int reportKind, int allocate,
                           int jigyouMask, int withBudget) const;

private:
    TEngineDatabase db_;
    const TACCINF& accInf_;
    TEngineSettings settings_;
};

}  // namespace rendo
