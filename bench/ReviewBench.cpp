// How long the wizard's review window ("内容確認") takes to open on a data set, in its two parts:
// the inspection (the same engine run as the export's, on the data set opened and closed around
// it) beside the export of the same range in the same run, the window made from the inspection
// until it is shown and painted, and the click on "内容確認" as the wizard takes it: after the
// inspection made ahead while the summary shows. Exits 1 when the inspection costs more than 1.2
// exports.
//   rendo-bench-review PROGRAM OPERATOR ROW [RUNS]     (the operator's password in RENDO_PASSWORD)
// PROGRAM: a program of the installation (its AppInfo.ini beside it), such as rendo-export.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTreeView>

#include "InspectionPrefetch.h"
#include "TExportSession.h"
#include "TReviewWindow.h"

using namespace rendo;

namespace {

// The review reads last year's figures besides what the export reads: it may cost this much more.
constexpr double kMostInspectionPerExport = 1.2;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* password = std::getenv("RENDO_PASSWORD");
    if (argc < 4 || !password) {
        std::fprintf(stderr, "usage: RENDO_PASSWORD=... rendo-bench-review PROGRAM OPERATOR ROW [RUNS]\n");
        return 2;
    }
    const std::string row = argv[3];
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    TExportSession session(argv[1]);
    std::vector<TExportCandidate> sets;
    if (!session.StartUp() || !session.LogOn(argv[2], password, {}) || !session.ReadDataList(sets)) return 2;
    const auto set = std::find_if(sets.begin(), sets.end(), [&](const TExportCandidate& c) { return c.No == row; });
    if (set == sets.end()) {
        std::fprintf(stderr, "rendo-bench-review: no row %s in the data list\n", row.c_str());
        return 2;
    }
    std::vector<double> inspections, exports, windows, clicks;
    size_t rows = 0;
    const std::string out = QDir::temp().filePath("rendo-bench-review.xml").toStdString();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        std::optional<TInspection> inspection = session.InspectDataSet(set->Row.LocalPath, {});
        if (!inspection) return 2;
        inspections.push_back(clock.nsecsElapsed() / 1e9);
        // The floor, in the same run and on the same footing: the export of the same range,
        // the data set opened and closed around it.
        clock.restart();
        if (session.ExportDataSet(set->Row.LocalPath, {}, out).outcome != TOutcomeCode::Created) return 2;
        exports.push_back(clock.nsecsElapsed() / 1e9);
        QFile::remove(QString::fromStdString(out));
        rows = inspection->figures.size();
        for (const TAccountFigure& a : inspection->figures) rows += a.subs.size();

        clock.restart();
        TReviewWindow review(std::move(*inspection), {});
        review.show();
        review.Figures()->viewport()->repaint();
        QApplication::processEvents();
        windows.push_back(clock.nsecsElapsed() / 1e9);
    }
    // As the wizard does it: the data set open while the summary shows, its inspection made ahead
    // when the summary is entered, and the click on "内容確認" after it, taking the kept one.
    if (!session.OpenDataSet(set->Row.LocalPath)) return 2;
    const TACCINF& a = session.OpenInfo();
    const TExportConditions conditions = session.ConditionsFor(TPeriodRange(a.StartCell, a.EndCell, a.EndCell), {}, {});
    for (int run = 0; run < runs; ++run) {
        TInspectionPrefetch prefetch(session);
        prefetch.Start(conditions);
        prefetch.Wait();
        QElapsedTimer clock;
        clock.start();
        std::optional<TInspection> kept = prefetch.Kept(conditions);
        if (!kept) return 2;
        TReviewWindow review(std::move(*kept), {});
        review.show();
        review.Figures()->viewport()->repaint();
        QApplication::processEvents();
        clicks.push_back(clock.nsecsElapsed() / 1e9);
    }
    session.CloseDataSet();
    std::printf("data set %s: %zu rows (accounts and sub-accounts), %d runs\n", row.c_str(), rows, runs);
    const double ratio = Median(inspections) / Median(exports);
    std::printf("inspection (open, load, calculate, last year, check, close): median %.3f s\n", Median(inspections));
    std::printf("export of the same range (open, load, calculate, write, close): median %.3f s\n", Median(exports));
    std::printf("inspection / export: %.2f (at most %.2f)\n", ratio, kMostInspectionPerExport);
    std::printf("review window (models, views, shown and painted):           median %.3f s\n", Median(windows));
    std::printf("click to window after the inspection made ahead (kept, window):  median %.3f s\n", Median(clicks));
    session.Release();
    return ratio <= kMostInspectionPerExport ? 0 : 1;
}
