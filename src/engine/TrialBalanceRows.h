#pragma once
#include <string>

#include "FbQuery.h"
#include "TBalance.h"

// Reading the rows of a trial-balance statement into the balance table; shared by the general and
// the medical load.
namespace rendo {

//! The columns of a trial-balance result, looked up once per statement. Columns that only some
//! report kinds return are null when absent.
struct TTrialBalanceColumns {
    explicit TTrialBalanceColumns(TFbQuery& query);

    TFbField* GROUPM1;
    TFbField* GROUPM2;
    TFbField* USERCODE;
    TFbField* KCODE;
    TFbField* KNAME;
    TFbField* BSPL;
    TFbField* TAISHAKU;
    TFbField* KAISIZAN;
    TFbField* KAR[17] = {};  // 1..16
    TFbField* KAS[17] = {};
    TFbField* HOJCNT = nullptr;
    TFbField* HCODE = nullptr;
    TFbField* HNAME = nullptr;
    TFbField* MSTREC = nullptr;
    TFbField* SUBREC = nullptr;
};

inline Money MoneyOf(const TFbField& field) { return Money::FromRaw(field.AsMoney()); }

//! Text without leading and trailing blanks.
std::string TrimBlank(const std::string& text);

//! Row r of the table, growing both tables when r lies beyond them: a data set with more accounts
//! than rows keeps every account.
TBALANCE& FillRow(TBalanceTable& balances, TSortTable& sortKeys, int r);

//! Adds the opening balance and the period debits and credits of the current result row.
template <typename Rec>
void AddPeriodAmounts(Rec& rec, const TTrialBalanceColumns& cols) {
    rec.KAISIZAN += MoneyOf(*cols.KAISIZAN);
    rec.KAISIZAN3 = rec.KAISIZAN;
    for (int n = 1; n <= 16; ++n) {
        rec.KAR[n] += MoneyOf(*cols.KAR[n]);
        rec.KAS[n] += MoneyOf(*cols.KAS[n]);
    }
}

//! NET and CUM of periods 0-16 from the opening balance and the period amounts.
template <typename Rec>
void ComputeRunningBalances(Rec& rec, int taishaku) {
    rec.NET[0] = rec.CUM[0] = rec.KAISIZAN;
    for (int n = 1; n <= 16; ++n) {
        rec.NET[n] = NetMovement(taishaku, rec.KAR[n], rec.KAS[n]);
        rec.CUM[n] = rec.CUM[n - 1] + rec.NET[n];
    }
}

//! Reads the sub-account rows that follow an account row. `expected` is the account's registered
//! sub-accounts; a first row with the blank code (amounts booked without a sub-account) adds one.
//! Stops at the first row of another account; the row then keeps the sub-accounts actually read.
void ReadSubAccounts(TFbQuery& query, const TTrialBalanceColumns& cols, TBALANCE& row, int expected);

//! The sort key of an account: its group followed by its user code cut or padded to four bytes.
std::string AccountSortKey(const std::string& group, const std::string& userCode);

//! The sort key of a numbered layout row: its group followed by the sub-record as two digits.
std::string RecordSortKey(const std::string& group, int subRec);

//! Adds the accounts of `source` (rows first..sourceLast) into `target` (rows first..targetLast),
//! matching accounts by KCODE and sub-accounts by HCODE; accounts and sub-accounts that the target
//! lacks are appended. Returns the target's new last row.
int MergeTrialBalance(TBalanceTable& target, TSortTable& targetKeys, int targetLast, const TBalanceTable& source,
                      const TSortTable& sourceKeys, int sourceLast, int first);

}  // namespace rendo
