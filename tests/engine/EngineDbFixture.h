#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BalanceEngine.h"
#include "DbTestSupport.h"
#include "EngineDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "TrialBalanceLoad.h"

namespace rendo::test {

//! The whole sort table is in ascending byte-wise order of its keys.
inline void ExpectSortedByteWise(const TSortTable& keys) {
    for (size_t i = 1; i < keys.size(); ++i) ASSERT_LE(keys[i - 1].SORTKEY, keys[i].SORTKEY) << "entry " << i;
}

//! A sample company database with the connection, the two transactions and the error reporting
//! that the data module hands to the engine; reports are recorded instead of shown.
struct TEngineDbFixture {
    explicit TEngineDbFixture(size_t dataSet) : company(dataSet) {
        db.database = &company.db;
        db.transaction = &transaction;
        db.snapshot = &snapshot;
        db.reportEngineError = [this](const EFbError& e, const std::string& title) {
            reports.push_back(title + "|" + std::to_string(e.ErrorCode()) + "|" + e.Message());
        };
        db.showCommaMessage = [this](const std::string& text) { reports.push_back(text); };
        db.getAccReg = [this](const std::string& group, const std::string& code, const std::string&,
                              const std::string& defaultValue) { return Setting(group, code, defaultValue); };
        ReadAccInf();
    }

    TBalanceEngine Engine(TEngineSettings settings = {}) { return TBalanceEngine(db, accInf, settings); }

    //! Loads as the export does (whole company, normal kind, monthly statements) and calculates s..e.
    void LoadAndCalc(int taxMode, int s, int e) {
        TLoadArgs args;
        args.taxMode = static_cast<TTaxMode>(taxMode);
        args.jigyouMask = accInf.DATATYPE == 3 ? 16 : 0;
        Load(args);
        Engine().CalcPeriodBalances(balances, 0, 0, s, e, args.jigyouMask);
    }

    //! Fresh tables of the engine's capacity, loaded with `args`.
    void Load(const TLoadArgs& a, TEngineSettings settings = {}) {
        TBalanceEngine engine = Engine(settings);
        const size_t capacity = static_cast<size_t>(engine.GetBalanceCapacity());
        balances.assign(capacity, TBALANCE{});
        sortKeys.assign(capacity, TQSORT{});
        engine.LoadTrialBalance(balances, sortKeys, a);
    }

    //! Runs a statement that changes the database, committed at once.
    void Execute(const std::string& sql) {
        TFbTransaction write(company.db, {"write", "concurrency", "nowait"});
        write.StartTransaction();
        TFbQuery q(write);
        q.SetParamCheck(false);
        q.SetSQL(sql);
        q.ExecSQL();
        q.Close();
        write.Commit();
    }

    //! Row of the table holding the account with this user code, or nullptr.
    TBALANCE* AccountByUserCode(const std::string& userCode) {
        for (auto& row : balances)
            if (!row.KMKREC.KCODE.empty() && row.KMKREC.USERCODE == userCode) return &row;
        return nullptr;
    }

    TSampleCompanyDb company;
    TFbTransaction transaction{company.db, {"read_committed", "rec_version", "nowait"}, "IBTransactionDAT"};
    TFbTransaction snapshot{company.db, {"concurrency", "nowait"}, "IBTransactionDATSS"};
    TEngineDatabase db;
    TACCINF accInf;
    std::vector<std::string> reports;
    TBalanceTable balances;
    TSortTable sortKeys;

private:
    std::string FixedAccountCode(TFbQuery& q, const std::string& name) {
        q.SetSQL("SELECT KCODE FROM ACCDEF2 WHERE KNAME=:NAME");
        q.ParamByName("NAME").SetString(name);
        q.Open();
        std::string code = q.Eof() ? std::string() : q.FieldByName("KCODE").AsString();
        q.Close();
        return code;
    }

    std::string Setting(const std::string& group, const std::string& code, const std::string& defaultValue) {
        TFbTransaction tr(company.db, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE");
        q.ParamByName("AGROUP").SetString(group);
        q.ParamByName("ACODE").SetString(code);
        q.Open();
        std::string value = q.Eof() ? defaultValue : q.FieldByName("ATEXT").AsString();
        q.Close();
        tr.Commit();
        return value;
    }

    // The basic information the engine reads, from the data set's own description and its fixed
    // accounts.
    void ReadAccInf() {
        const TSampleCompany& c = company.set.company;
        accInf.DATATYPE = c.dataType;
        accInf.CODETYPE = c.codeType;
        accInf.NENDO = c.nendo;
        accInf.KISHU = c.kishu;
        accInf.KIMATU = c.kimatu;
        accInf.KAISI = c.kaisi;
        accInf.SIME = c.sime;
        accInf.KAISINO = c.kaisino;
        accInf.GENKA_USE = c.genkaUse;
        std::string* words[] = {&accInf.GENKA_HWORD1, &accInf.GENKA_HWORD2, &accInf.GENKA_HWORD3,
                                &accInf.GENKA_HWORD4, &accInf.GENKA_HWORD5, &accInf.GENKA_HWORD6};
        for (size_t i = 0; i < c.genkaWords.size() && i < 6; ++i) *words[i] = c.genkaWords[i];
        DeriveAccInfPeriods(accInf);
        TFbTransaction tr(company.db, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        if (accInf.DATATYPE == 1) {
            const char* bills[] = {"受取手形", "割引手形", "裏書手形"};
            for (int i = 0; i < 3; ++i) accInf.TegataKCODE[i] = FixedAccountCode(q, bills[i]);
        }
        accInf.KurikosiRiekiKamoku.KCODE = FixedAccountCode(q, accInf.MedicalMode ? "前期繰越利益" : "繰越利益剰余金");
        tr.Commit();
    }
};

}  // namespace rendo::test
