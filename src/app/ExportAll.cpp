/*
 * Runs one export or check over a list of data sets and sums it up. Sets marked NotListed are
 * reported and left out; the rest become batch targets with file names in the output folder.
 * ExportBatch calls back as each set starts and finishes. The finished callback prints the set's
 * messages and hints and counts its outcome. When a report is asked for, it also fills the set's
 * report row, comparing against the file that existed before the run. The exit status follows the
 * worst outcome, check findings and unopened sets, and the HTML report is written last.
 */
#include "ExportAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "AtomicFile.h"
#include "BatchExport.h"
#include "BatchFileName.h"
#include "CommandLineHints.h"
#include "FiguresText.h"
#include "IntermediateFileCheck.h"
#include "Interrupts.h"
#include "MessageBox.h"
#include "OfficeReport.h"
#include "Translation.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

// An explicit positive job count wins. Otherwise the hardware thread count is used, or 1 when the
// library cannot tell and returns 0.
int JobsOf(const TExportOptions& o) {
    if (o.jobs > 0) return o.jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

//! Passes every box on and keeps what was said since the last Take, for the report: a data set
//! exported on the calling thread says it straight to the console, not into its result.
class TKeepingBoxes : public IMessageBoxes {
public:
    explicit TKeepingBoxes(IMessageBoxes& next) : next_(next) {}
    MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                   const std::string& caption = {}) override {
        // As a data set exported on a thread of its own says it, so that the report reads alike.
        std::ostringstream said;
        ConsoleMessageBoxes(said).Show(kind, text, buttons, caption);
        kept_ += said.str();
        return next_.Show(kind, text, buttons, caption);
    }
    // Hands out the kept text and empties the store, so each Take returns only what was said since
    // the previous one.
    std::string Take() { return std::exchange(kept_, {}); }

private:
    IMessageBoxes& next_;
    std::string kept_;
};

// Formats a time as local "year-month-day hour:minute". localtime_r fills the caller's struct, and
// the 32-byte buffer holds the 16 characters with room to spare.
std::string LocalTimeText(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

TReportDataSet ReportRowOf(const TExportCandidate& set) {
    TReportDataSet row;
    row.no = set.No;
    row.code = set.Row.DataCode;
    row.name = set.Row.DispName.empty() ? set.Row.EntText : set.Row.DispName;
    // Example: Nendo 5 with an empty period gives the translation of "year 5" alone; a period text
    // is appended in parentheses.
    row.fiscalYear = Fill(Tr("year %1"), {std::to_string(set.Row.Nendo)}) +
                     (set.Row.PeriodText.empty() ? "" : " (" + set.Row.PeriodText + ")");
    return row;
}

}  // namespace

int ExportAll(TExportSession& session, const std::vector<TExportCandidate>& sets, const TExportOptions& o,
              const std::function<bool()>& stopRequested) {
    const auto began = std::chrono::steady_clock::now();
    const bool checkOnly = o.mode == TExportOptions::Mode::Check;
    const bool reporting = !o.reportFile.empty();
    // With no output folder given, folder stays empty. Outside a check, that makes the folder test
    // below fail and the run end with status 2.
    const std::string folder = o.out.empty() ? std::string() : AbsolutePath(o.out);
    if (!checkOnly) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder)) {
            std::cerr << "rendo-export: "
                      << (ec ? Fill(Tr("cannot make the folder %1: %2"), {folder, ec.message()})
                             : Fill(Tr("cannot make the folder %1"), {folder}))
                      << "\n";
            return 2;
        }
    }
    TOfficeReport report;
    report.checkOnly = checkOnly;
    report.folder = folder;
    report.startedAt = LocalTimeText(std::time(nullptr));
    // chosen, rowOf, targets and earlier grow together, one entry per set that is not skipped. The
    // batch's r.index addresses all four.
    std::vector<const TExportCandidate*> chosen;
    std::vector<size_t> rowOf;  // the report's row of each chosen data set
    std::vector<TBatchTarget> targets;
    std::vector<std::optional<TFileVerdict>> earlier;
    for (const TExportCandidate& set : sets) {
        if (reporting) report.sets.push_back(ReportRowOf(set));
        if (!set.NotListed.empty()) {
            std::cerr << "rendo-export: " << set.No << " " << ShownInTerminal(set.Row.EntText) << ": " << Fill(Tr("skipped, %1"), {set.NotListed})
                      << "\n";
            if (reporting) {
                report.sets.back().state = TReportDataSet::State::Skipped;
                report.sets.back().said = set.NotListed;
            }
            continue;
        }
        chosen.push_back(&set);
        rowOf.push_back(report.sets.size() - 1);
        const std::string file = folder.empty() ? std::string()
                                                : BatchFileName(folder, set.Row.Rec, set.Row.RowNo, set.Row.EntText);
        // In a check the target's file stays empty, so nothing is written. The file name is still
        // used to read the earlier file.
        targets.push_back({set.Row.LocalPath, checkOnly ? std::string() : file});
        // What the file holds before the run replaces it; read now, as the run replaces it.
        earlier.push_back(reporting && !file.empty() ? ReadEarlierFile(file) : std::nullopt);
    }

    // The keeping boxes wrap the current ones and are installed only while reporting. keep.reset()
    // below removes them before the summary lines are printed.
    TKeepingBoxes keeping(MessageBoxes());
    std::optional<ScopedMessageBoxes> keep;
    if (reporting) keep.emplace(keeping);

    std::optional<TOutcomeCode> worst;
    int worstCheck = 0;
    int written = 0, stopped = 0, failed = 0, refused = 0;
    size_t reported = 0;
    // One data set, one block of lines: its number in the order they end, its messages, its result.
    auto heading = [&](size_t index) {
        std::cerr << "rendo-export: [" << reported + 1 << "/" << targets.size() << "] " << chosen[index]->No << " "
                  << ShownInTerminal(chosen[index]->Row.EntText) << "\n";
    };
    // A data set started one at a time has its heading before its messages, as they come.
    std::optional<size_t> announced;
    TBatchEvents events;
    events.stop = stopRequested;
    // Starting a set discards whatever keeping collected before it, so the set's report text
    // begins here.
    events.starting = [&](size_t index) {
        heading(index);
        announced = index;
        keeping.Take();
    };
    events.finished = [&](const TBatchResult& r) {
        // A set whose start was not the latest announced one gets its heading only now, just
        // before its messages.
        if (announced != r.index) heading(r.index);
        announced.reset();
        ++reported;
        std::cerr << r.said << CommandLineHints(r.said);
        TReportDataSet* row = reporting ? &report.sets[rowOf[r.index]] : nullptr;
        if (row) {
            // An empty r.said means the set spoke through the boxes, so the text kept since its
            // start is used instead.
            row->said = r.said.empty() ? keeping.Take() : r.said;
            if (r.inspection) {
                row->inspected = true;
                row->findings = r.inspection->check.findings;
                row->priorOnRecord = r.inspection->prior.onRecord;
                row->largest = LargestChanges(r.inspection->figures, r.inspection->prior);
            }
        }
        if (checkOnly && r.inspection) {
            std::cout << chosen[r.index]->No << " " << ShownInTerminal(chosen[r.index]->Row.EntText) << "\n"
                      << BooksCheckReport(r.inspection->check);
            // The highest check exit number is kept across all sets. It decides the status only
            // when every outcome was otherwise 0.
            worstCheck = std::max(worstCheck, r.inspection->check.ExitNumber());
        }
        // An unopened set counts as refused and returns before the outcome switch. It therefore
        // never changes worst and gets no comparison with its earlier file.
        if (!r.done.opened) {
            ++refused;
            if (row) row->state = TReportDataSet::State::NotOpened;
            std::cerr << "rendo-export:   " << Tr("not opened") << "\n";
            return;
        }
        switch (r.done.outcome) {
            case TOutcomeCode::Created:
                ++written;
                if (!checkOnly) std::cerr << "rendo-export:   " << targets[r.index].file << "\n";
                if (row) {
                    row->state = checkOnly ? TReportDataSet::State::Checked : TReportDataSet::State::Written;
                    row->file = targets[r.index].file;
                }
                break;
            case TOutcomeCode::Cancelled:
                ++stopped;
                if (row) row->state = TReportDataSet::State::Stopped;
                break;
            case TOutcomeCode::Failed:
                ++failed;
                if (row) row->state = TReportDataSet::State::Failed;
                break;
        }
        // The first finished outcome seeds worst; after that, WorseOutcome keeps whichever of the
        // two ranks worse.
        worst = worst ? WorseOutcome(*worst, r.done.outcome) : r.done.outcome;
        if (!row || !earlier[r.index]) return;
        const TFileVerdict& before = *earlier[r.index];
        row->hadEarlierFile = true;
        // An earlier file that could not be read, or did not pass, is reported by its fault, with
        // the read error taking precedence.
        if (!before.readError.empty() || !before.ok) {
            row->earlierFault = before.readError.empty() ? before.fault : before.readError;
        } else if (checkOnly && r.inspection) {
            row->sinceEarlier = CompareFigures(before.figures, r.inspection->figures);
        } else if (r.done.outcome == TOutcomeCode::Created) {
            // After writing, the new file is read back and compared with the old one only if it
            // reads as sound.
            if (const std::optional<TFileVerdict> now = ReadEarlierFile(targets[r.index].file); now && now->ok)
                row->sinceEarlier = CompareFiles(before, *now);
        } else {
            row->hadEarlierFile = false;  // nothing replaced it
        }
    };
    events.aside = [](const std::string& said) { std::cerr << said << CommandLineHints(said); };

    TBatchWork work;
    work.inspect = reporting || checkOnly;
    work.changeFactor = o.changeFactor;
    const size_t left = ExportBatch(session, targets, ChoiceOf(o), JobsOf(o), events, work);
    keep.reset();
    // left counts targets the batch never finished; any such target makes the run's worst outcome
    // Failed.
    if (left > 0) {
        // Only a signal interrupts; otherwise the session itself ended the run (a lost server, a
        // damaged database), and its message said why.
        const std::string count = std::to_string(left);
        std::cerr << "rendo-export: "
                  << (InterruptSignal() != 0 ? Fill(Tr("interrupted; %1 data sets not exported"), {count})
                                             : Fill(Tr("stopped after the error above; %1 data sets not exported"), {count}))
                  << "\n";
        worst = TOutcomeCode::Failed;
    }
    // A run over many data sets is not the wizard's last choice.
    session.KeepRememberedTarget();
    std::cerr << "rendo-export: "
              << (checkOnly ? Fill(Tr("%1 checked, %2 failed, %3 not opened"),
                                   {std::to_string(written), std::to_string(failed + stopped), std::to_string(refused)})
                            : Fill(Tr("%1 written, %2 stopped, %3 failed, %4 not opened"),
                                   {std::to_string(written), std::to_string(stopped), std::to_string(failed),
                                    std::to_string(refused)}))
              << "\n";
    // If no set finished an outcome at all, worst is empty and the status is that of a failure.
    int status = OutcomeNumber(worst.value_or(TOutcomeCode::Failed));
    // A check's status is its findings' as long as every data set was checked.
    if (checkOnly && status == 0) status = worstCheck;
    // A check with any unopened set ends with status 2, overriding its findings.
    if (checkOnly && refused > 0) status = 2;
    if (reporting) {
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const std::string page = AbsolutePath(o.reportFile);
        try {
            // The page is written atomically, with its parent folder passed to the renderer. A
            // failure prints its message and sets status 2 but leaves the exported files in place.
            WriteFileAtomically(page, OfficeReportHtml(report, fs::path(page).parent_path().string()));
            std::cerr << "rendo-export: " << Fill(Tr("report: %1"), {page}) << "\n";
        } catch (const std::exception& e) {
            std::cerr << "rendo-export: " << e.what() << "\n";
            status = 2;
        }
    }
    return status;
}

}  // namespace rendo
