// Times the bare trial-balance query (SP_SISANHYO) on the large sample data set and on a copy of
// it that has the same accounts and sub-accounts but only about 10,000 journal lines. The two
// times stay close when the query reads maintained per-period totals; they would differ about a
// hundredfold if it added up the journal.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

namespace {

using namespace rendo;
namespace fs = std::filesystem;

// median is in seconds. rows is the row count of the last run. totals is the number of ZANDAKA
// rows, which are printed as period totals.
struct TTiming {
    double median = 0;
    int rows = 0;
    int64_t totals = 0;
};

// The ZANDAKA count is taken once in a read-committed transaction before any timing.
TTiming TimeTrialBalance(const std::string& path, int runs)
{
    TFbDatabase db("bench");
    SetUpAccountingDatabase(db, path, TDbLogin{});
    db.Connect();
    TTiming t;
    {
        TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT COUNT(*) AS N FROM ZANDAKA");
        q.Open();
        t.totals = q.FieldByName("N").AsInt64();
        q.Close();
        tr.Commit();
    }
    std::vector<double> seconds;
    // The loop runs runs + 1 times and the first is dropped, so seconds holds exactly runs values,
    // at least 1 since main clamps it.
    for (int i = 0; i < runs + 1; ++i) {
        // A fresh snapshot each time, as the balance engine starts one per load.
        TFbTransaction tr(db, {"concurrency", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT * From SP_SISANHYO( :TAX, '' ,'' ) ");
        q.ParamByName("TAX").SetInteger(0);
        // The clock starts after the transaction, the statement and the parameter are set up. It
        // covers Open, every fetch and the loop, but not Close or Commit.
        const auto start = std::chrono::steady_clock::now();
        int rows = 0;
        int64_t check = 0;
        for (q.Open(); !q.Eof(); q.Next(), ++rows)
            check += q.FieldByName("KAR01").AsMoney();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        q.Close();
        tr.Commit();
        if (i > 0)  // the first run warms the page cache
            seconds.push_back(s);
        t.rows = rows;
    }
    std::sort(seconds.begin(), seconds.end());
    // The middle element is taken without averaging. Five runs give the third value; four would
    // give the upper middle value, at index 2.
    t.median = seconds[seconds.size() / 2];
    return t;
}

// Only the first 4096 bytes of each rwacc.ini are searched, and a file that cannot be opened is
// skipped. ROOT must be a folder here, since the directory iterator is used on it directly.
std::string FindLargeDataSet(const fs::path& root)
{
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename() != "rwacc.ini")
            continue;
        std::FILE* f = std::fopen(entry.path().c_str(), "rb");
        if (f == nullptr)
            continue;
        char buf[4096];
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        if (std::string(buf, n).find("CODE=C9000") != std::string::npos)
            return (entry.path().parent_path() / "rwacc.fdb").string();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: rendo-bench-trialbalance ROOT [RUNS]\n"
                             "ROOT is a sample installation made by rendo-sampledata --size large.\n");
        return 2;
    }
    // The run count is at least 1; "0" or text gives 1, and a missing argument gives 5.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    try {
        const std::string large = FindLargeDataSet(argv[1]);
        if (large.empty()) {
            std::fprintf(stderr, "no large data set under %s (make one with rendo-sampledata --size large)\n", argv[1]);
            return 1;
        }
        // The copy: the same data set description, a journal of about 10,000 lines.
        std::vector<TSampleDataSet> sets = SampleDataSets(1, true, {100000011, 100000012});
        // Only the last set that SampleDataSets returns is written to the copy.
        TSampleDataSet& set = sets.back();
        const fs::path copyDir = fs::temp_directory_path() / ("rendo-bench-" + std::to_string(::getpid()));
        fs::create_directories(copyDir);
        const std::string copy = (copyDir / "rwacc.fdb").string();
        TJournalCount lines;
        {
            // The block ends the copy's database object before either timing starts.
            TFbDatabase db("bench");
            CreateCompanyDatabase(db, copy, set.company.chart, TDbLogin{});
            // lines holds what was actually written, and its lines count is the copy's side of the
            // journal ratio below.
            lines = WriteSampleCompany(db, set.company, MakeJournal(set.company, set.chart, 1, 10000));
        }

        const TTiming big = TimeTrialBalance(large, runs);
        const TTiming small = TimeTrialBalance(copy, runs);
        // The copy is removed as soon as both timings are done, before the report.
        fs::remove_all(copyDir);

        TFbDatabase db("bench");
        SetUpAccountingDatabase(db, large, TDbLogin{});
        db.Connect();
        // value_or(0) turns a missing result into 0 journal lines.
        const int64_t bigLines = SelectInteger(db, "SELECT COUNT(*) FROM SIWAKE_MEISAI").value_or(0);

        std::printf("SP_SISANHYO, whole company, median of %d runs\n", runs);
        std::printf("  large data set : %8lld journal lines, %7lld period totals, %5d rows: %.3f s\n",
                    static_cast<long long>(bigLines), static_cast<long long>(big.totals), big.rows, big.median);
        std::printf("  same chart copy: %8lld journal lines, %7lld period totals, %5d rows: %.3f s\n",
                    static_cast<long long>(lines.lines), static_cast<long long>(small.totals), small.rows,
                    small.median);
        // If the large data set takes 0.30 s and the copy 0.25 s, the ratio of times is 1.20. That
        // can be set beside a journal ratio such as 1,000,000 / 10,000 = 100.
        std::printf("  ratio of times %.2f for a ratio of journal lines %.0f and of period totals %.0f\n",
                    big.median / small.median, static_cast<double>(bigLines) / static_cast<double>(lines.lines),
                    static_cast<double>(big.totals) / static_cast<double>(small.totals));
        // The flush puts the table out before the journal query, which can take much longer.
        std::fflush(stdout);

        // For scale: what adding up the journal itself costs, once, without any of the trial
        // balance's work; it grows with every line booked.
        TFbTransaction jt(db, {"concurrency", "nowait"});
        jt.StartTransaction();
        TFbQuery j(jt);
        // The grouped sums are wrapped in a count, so a single row comes back. Only the
        // deleted-flag-zero lines are added up.
        j.SetSQL("SELECT COUNT(*) AS N FROM (SELECT M.KCODE, M.HCODE, M.PERIOD, SUM(IIF(M.TAISHAKU = 1, M.KINGAKU, 0)) AS D,"
                 " SUM(IIF(M.TAISHAKU = 2, M.KINGAKU, 0)) AS C FROM SIWAKE_MEISAI M WHERE M.DELFLG = 0 GROUP BY 1, 2, 3)");
        const auto start = std::chrono::steady_clock::now();
        j.Open();
        // Only Open is timed here.
        const double journalSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        j.Close();
        jt.Commit();
        std::printf("  (summing the large journal by account, sub-account and period alone: %.3f s)\n", journalSeconds);
    } catch (const EFbError& e) {
        std::fprintf(stderr, "database error %lld: %s\n", static_cast<long long>(e.ErrorCode()), e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
