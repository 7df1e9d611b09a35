#include "ExportAll.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "BatchExport.h"
#include "BatchFileName.h"
#include "CommandLineHints.h"
#include "FiguresText.h"
#include "Interrupts.h"
#include "Translation.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

int JobsOf(const TExportOptions& o) {
    if (o.jobs > 0) return o.jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace

int ExportAll(TExportSession& session, const std::vector<TExportCandidate>& sets, const TExportOptions& o,
              const std::function<bool()>& stopRequested) {
    const std::string folder = AbsolutePath(o.out);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        std::cerr << "rendo-export: "
                  << (ec ? Fill(Tr("cannot make the folder %1: %2"), {folder, ec.message()})
                         : Fill(Tr("cannot make the folder %1"), {folder}))
                  << "\n";
        return 2;
    }
    std::vector<const TExportCandidate*> chosen;
    std::vector<TBatchTarget> targets;
    for (const TExportCandidate& set : sets) {
        if (!set.NotListed.empty()) {
            std::cerr << "rendo-export: " << set.No << " " << ShownInTerminal(set.Row.EntText) << ": " << Fill(Tr("skipped, %1"), {set.NotListed})
                      << "\n";
            continue;
        }
        chosen.push_back(&set);
        targets.push_back({set.Row.LocalPath, BatchFileName(folder, set.Row.Rec, set.Row.RowNo, set.Row.EntText)});
    }

    std::optional<TOutcomeCode> worst;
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
    events.starting = [&](size_t index) {
        heading(index);
        announced = index;
    };
    events.finished = [&](const TBatchResult& r) {
        if (announced != r.index) heading(r.index);
        announced.reset();
        ++reported;
        std::cerr << r.said << CommandLineHints(r.said);
        if (!r.done.opened) {
            ++refused;
            std::cerr << "rendo-export:   " << Tr("not opened") << "\n";
            return;
        }
        switch (r.done.outcome) {
            case TOutcomeCode::Created: ++written; std::cerr << "rendo-export:   " << targets[r.index].file << "\n"; break;
            case TOutcomeCode::Cancelled: ++stopped; break;
            case TOutcomeCode::Failed: ++failed; break;
        }
        worst = worst ? WorseOutcome(*worst, r.done.outcome) : r.done.outcome;
    };
    events.aside = [](const std::string& said) { std::cerr << said << CommandLineHints(said); };

    const size_t left = ExportBatch(session, targets, ChoiceOf(o), JobsOf(o), events);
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
              << Fill(Tr("%1 written, %2 stopped, %3 failed, %4 not opened"),
                      {std::to_string(written), std::to_string(stopped), std::to_string(failed), std::to_string(refused)})
              << "\n";
    return OutcomeNumber(worst.value_or(TOutcomeCode::Failed));
}

}  // namespace rendo
