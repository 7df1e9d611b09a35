#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CompanyWriter.h"
#include "DatabaseBuilder.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "JournalGenerator.h"
#include "SampleDataSets.h"
#include "TempDir.h"

namespace rendo::test {

//! One row of a trial-balance procedure, with HCODE exactly as returned ("" on an account row,
//! " " on the blank sub-account row).
struct TTbRow {
    std::string groupM1, groupM2, usercode, kcode, kname, bspl, hcode, hname;
    int taishaku = 0, hojcnt = 0;
    int64_t kaisizan = 0;
    std::array<int64_t, 16> kar{}, kas{};

    bool IsAccountRow() const { return hcode.empty(); }
};

//! Runs a trial-balance statement (its `:NAME` parameters already set by `setUp`) and reads every row.
template <typename SetUp>
std::vector<TTbRow> ReadTrialBalance(TFbTransaction& tr, const std::string& sql, SetUp setUp)
{
    TFbQuery q(tr);
    q.SetSQL(sql);
    setUp(q);
    std::vector<TTbRow> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        TTbRow r;
        r.groupM1 = q.FieldByName("GROUPM1").AsString();
        r.groupM2 = q.FieldByName("GROUPM2").AsString();
        r.usercode = q.FieldByName("USERCODE").AsString();
        r.kcode = q.FieldByName("KCODE").AsString();
        r.kname = q.FieldByName("KNAME").AsString();
        r.bspl = q.FieldByName("BSPL").AsString();
        r.hcode = q.FieldByName("HCODE").AsString();
        r.hname = q.FieldByName("HNAME").AsString();
        r.taishaku = q.FieldByName("TAISHAKU").AsInteger();
        r.hojcnt = q.FieldByName("HOJCNT").AsInteger();
        r.kaisizan = q.FieldByName("KAISIZAN").AsMoney();
        for (int p = 0; p < 16; ++p) {
            const std::string n = (p < 9 ? "0" : "") + std::to_string(p + 1);
            r.kar[p] = q.FieldByName("KAR" + n).AsMoney();
            r.kas[p] = q.FieldByName("KAS" + n).AsMoney();
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

//! A company database built from one of the sample data sets in a temporary folder.
struct TSampleCompanyDb {
    TempDir dir;
    TSampleDataSet set;
    TFbDatabase db{"test"};
    TJournalCount journal;

    //! `index` into the small sample data sets (0 is the corporation with departments and branches).
    explicit TSampleCompanyDb(size_t index, uint64_t seed = 7)
    {
        std::vector<TSampleDataSet> sets = SampleDataSets(seed, false, {100000011, 100000012});
        set = std::move(sets.at(index));
        CreateCompanyDatabase(db, dir.File("rwacc.fdb"), set.company.chart, TDbLogin{});
        journal = WriteSampleCompany(db, set.company, MakeJournal(set.company, set.chart, seed, set.journalLines));
    }
};

//! A snapshot transaction, as the balance engine reads with.
inline std::unique_ptr<TFbTransaction> Snapshot(TFbDatabase& db)
{
    auto tr = std::make_unique<TFbTransaction>(db, std::vector<std::string>{"concurrency", "nowait"});
    tr->StartTransaction();
    return tr;
}

}  // namespace rendo::test
