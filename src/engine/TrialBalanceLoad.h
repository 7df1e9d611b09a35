#pragma once
#include <string>

#include "EngineDatabase.h"
#include "TAccInf.h"
#include "TBalance.h"
#include "TaxMode.h"

namespace rendo {

//! The arguments of a trial-balance load (the meanings are those of the engine's entry).
struct TLoadArgs {
    std::string branchCode = " ";
    std::string deptCode = " ";
    TTaxMode taxMode = TTaxMode::Including;
    int scope = 0;          // 0 company, 1 branch group, 2 branch, 3 department, 4 department group; 10/20/30 closing
    int reportKind = 0;     // 0 normal, 1 A4, 2 A3, 4 closing
    int statementKind = 2;  // 1 closing statements, 2 monthly, 3 closing with the special rows
    int allocate = 0;       // distribute the common department by its rates
    int jigyouMask = 0;     // medical business categories
    int priorTaxSign = 0;   // closing kind: the previous year's tax mode sign
};

//! What a load reads besides the database.
struct TLoadEnv {
    const TEngineDatabase& db;
    const TACCINF& accInf;
    int tegataSousai = 0;  // system setting "決算書手形相殺区分"
};

//! General load: captions, one trial-balance statement by scope and report kind, every account with
//! its sub-accounts in consecutive rows from row 51 (the tables grow when there are more accounts
//! than rows), sort keys, and the sort. All in one snapshot transaction. A database error is
//! reported under "試算表読込" and the load returns with the tables as far as they were filled.
void LoadGeneralTrialBalance(TBalanceTable& balances, TSortTable& sortKeys, const TLoadEnv& env, const TLoadArgs& args);

//! Medical load: as the general one with the medical captions, business categories and rows from 61
//! (the tables grow here too: a file without some of the accounts would be a wrong tax filing).
void LoadMedicalTrialBalance(TBalanceTable& balances, TSortTable& sortKeys, const TLoadEnv& env, const TLoadArgs& args);

class TFbQuery;

//! The general load without its transaction and sort: fills the tables through `query` and
//! returns the last row filled.
int FillGeneralTrialBalance(TFbQuery& query, TBalanceTable& balances, TSortTable& sortKeys, const TLoadEnv& env,
                            const TLoadArgs& args);
//! The medical load without its transaction and sort.
int FillMedicalTrialBalance(TFbQuery& query, TBalanceTable& balances, TSortTable& sortKeys, const TLoadEnv& env,
                            const TLoadArgs& args);

//! Runs `body` inside the load's snapshot transaction with the load's failure handling: commit on
//! success; on a database error roll back and report it under `title`; on another access-layer
//! error roll back and show "<title>,<message>"; anything else rolls back and passes on.
template <typename Body>
void RunInSnapshot(const TEngineDatabase& db, const std::string& title, Body&& body);

}  // namespace rendo

#include "FbQuery.h"

namespace rendo {

template <typename Body>
void RunInSnapshot(const TEngineDatabase& db, const std::string& title, Body&& body) {
    TFbTransaction& tx = *db.snapshot;
    auto rollback = [&tx]() noexcept {
        try {
            if (tx.Active()) tx.Rollback();
        } catch (...) {
        }
    };
    try {
        // A transaction left open by an earlier reader ends first, so this load sees the
        // database as it is now and as one state throughout.
        if (tx.Active()) tx.Commit();
        tx.StartTransaction();
        TFbQuery query(tx, "ACCDAT");
        body(query);
        query.Close();
        tx.Commit();
    } catch (const EFbError& e) {
        rollback();
        if (db.reportEngineError) db.reportEngineError(e, title);
    } catch (const EFbClientError& e) {
        rollback();
        if (db.showCommaMessage) db.showCommaMessage(title + "," + e.what());
    } catch (...) {
        rollback();
        throw;
    }
}

}  // namespace rendo
