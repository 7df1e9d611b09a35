// Load and calculation of the balance engine on the large sample data set, beside the bare
// trial-balance query on the same database in the same run: the query is the floor that the
// database sets, the difference is the engine's own work.
//
//   rendo-bench-engine ROOT [benchmark options]
// ROOT is a sample installation made by `rendo-sampledata --size large` (or a company database file).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "BalanceEngine.h"
#include "DatabaseBuilder.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"

namespace {

using namespace rendo;
namespace fs = std::filesystem;

// The large corporation's company database below an installation root.
std::string FindLargeDataSet(const fs::path& root) {
    // A ROOT that is itself a regular file is taken as the company database as it stands.
    // Otherwise the walk looks for the rwacc.ini whose text contains CODE=C9000 and returns the
    // rwacc.fdb in the same folder. It returns an empty string when no file matches, and main
    // reports that as "no large data set".
    if (fs::is_regular_file(root)) return root.string();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename() != "rwacc.ini") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("CODE=C9000") != std::string::npos) return (entry.path().parent_path() / "rwacc.fdb").string();
    }
    return {};
}

// This is the one connection that every benchmark shares. engineDb holds raw pointers to the
// database and to both transactions, so each engine built from it must not outlive the object.
// main keeps it in g_db until the benchmarks and Shutdown are done.
struct TBenchDb {
    explicit TBenchDb(const std::string& path) {
        SetUpAccountingDatabase(database, path, TDbLogin{});
        database.Connect();
        engineDb.database = &database;
        engineDb.transaction = &transaction;
        engineDb.snapshot = &snapshot;
        // Errors and messages from the engine are written to stderr, so a run never waits on a
        // dialog.
        engineDb.reportEngineError = [](const EFbError& e, const std::string& title) {
            std::fprintf(stderr, "%s: %s\n", title.c_str(), e.what());
        };
        engineDb.showCommaMessage = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
        // These three fields are set before DeriveAccInfPeriods runs on the same record.
        accInf.DATATYPE = 1;
        accInf.CODETYPE = 1;
        accInf.KAISINO = 1;
        DeriveAccInfPeriods(accInf);
    }
    // The members are declared with the database before both transactions. It is therefore
    // constructed first and destroyed last, and it already exists when the transactions take it by
    // reference. The constructor body then runs on fully built members.
    TFbDatabase database{"IBDatabaseDAT"};
    TFbTransaction transaction{database, {"read_committed", "rec_version", "nowait"}, "IBTransactionDAT"};
    TFbTransaction snapshot{database, {"concurrency", "nowait"}, "IBTransactionDATSS"};
    TEngineDatabase engineDb;
    TACCINF accInf;
};

std::unique_ptr<TBenchDb> g_db;

// Each iteration opens a fresh concurrency transaction, runs SP_SISANHYO with TAX 0, fetches every
// row and commits. The "rows" counter keeps the count from the last iteration, which lets the
// others be checked against the same result size.
void BM_BareTrialBalanceQuery(benchmark::State& state) {
    int64_t rows = 0;
    for (auto _ : state) {
        TFbTransaction tr(g_db->database, {"concurrency", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT * From SP_SISANHYO( :TAX, '' ,'' ) ");
        q.ParamByName("TAX").SetInteger(0);
        rows = 0;
        for (q.Open(); !q.Eof(); q.Next()) ++rows;
        q.Close();
        tr.Commit();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// A new engine is built on each call. Both tables are resized to GetBalanceCapacity with default
// rows before the load. assign replaces whatever a previous iteration left, so every timed load
// starts from the same empty tables.
void Load(TBalanceTable& balances, TSortTable& keys) {
    TBalanceEngine engine(g_db->engineDb, g_db->accInf, {});
    balances.assign(static_cast<size_t>(engine.GetBalanceCapacity()), TBALANCE{});
    keys.assign(balances.size(), TQSORT{});
    engine.LoadTrialBalance(balances, keys, TLoadArgs{});
}

// Adds HOJCNT over every row, including unused capacity rows, and reports the sum as the
// subAccounts counter.
int64_t SubAccounts(const TBalanceTable& balances) {
    int64_t n = 0;
    for (const auto& row : balances) n += row.HOJCNT;
    return n;
}

void BM_LoadTrialBalance(benchmark::State& state) {
    TBalanceTable balances;
    TSortTable keys;
    for (auto _ : state) Load(balances, keys);
    state.counters["subAccounts"] = static_cast<double>(SubAccounts(balances));
}

// Each iteration loads and then calculates with a second engine. The timing therefore covers both,
// and the result can be set beside BM_LoadTrialBalance.
void BM_LoadAndCalc(benchmark::State& state) {
    TBalanceTable balances;
    TSortTable keys;
    for (auto _ : state) {
        Load(balances, keys);
        TBalanceEngine(g_db->engineDb, g_db->accInf, {}).CalcPeriodBalances(balances, 0, 0, 1, 16, 0);
    }
    state.counters["subAccounts"] = static_cast<double>(SubAccounts(balances));
}

// The load happens once, outside the timed loop, so only CalcPeriodBalances is measured. Every
// iteration reuses the same table with the same arguments as BM_LoadAndCalc.
void BM_CalcOnly(benchmark::State& state) {
    TBalanceTable balances;
    TSortTable keys;
    Load(balances, keys);
    const TBalanceEngine engine(g_db->engineDb, g_db->accInf, {});
    for (auto _ : state) engine.CalcPeriodBalances(balances, 0, 0, 1, 16, 0);
}

// The three database-bound benchmarks each run for at least 3 seconds. BM_CalcOnly uses the
// library's default minimum time.
BENCHMARK(BM_BareTrialBalanceQuery)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadTrialBalance)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadAndCalc)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CalcOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// benchmark::Initialize removes the library's own flags from argv, so argv[1] is ROOT afterwards.
// A missing ROOT exits with 2. A missing data set or a failed connection exits with 1. g_db is
// released only after Shutdown.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rendo-bench-engine ROOT [benchmark options]\n"
                             "ROOT is a sample installation made by rendo-sampledata --size large.\n");
        return 2;
    }
    const std::string path = FindLargeDataSet(argv[1]);
    if (path.empty()) {
        std::fprintf(stderr, "no large data set under %s (make one with rendo-sampledata --size large)\n", argv[1]);
        return 1;
    }
    try {
        g_db = std::make_unique<TBenchDb>(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_db.reset();
    return 0;
}
