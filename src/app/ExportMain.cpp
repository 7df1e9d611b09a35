// rendo-export: the wizard's export road without a window, for scripts and for offices that
// prepare the intermediate files of many clients in one run.

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "BatchFileName.h"
#include "DbErrorReport.h"
#include "ExportLogon.h"
#include "ExportOptions.h"
#include "AtomicFile.h"
#include "DataListText.h"
#include "FiguresText.h"
#include "IntermediateFileCheck.h"
#include "MessageBox.h"
#include "PasswordInput.h"
#include "RendoVersion.h"
#include "SingleInstance.h"
#include "SpecialFolders.h"
#include "TExportSession.h"

namespace {

using namespace rendo;
namespace fs = std::filesystem;

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int sig) {
    stopRequested = 1;
    static const char note[] = "\nrendo-export: stopping after the data set in hand (again to stop at once)\n";
    [[maybe_unused]] const auto written = ::write(2, note, sizeof note - 1);
    std::signal(sig, SIG_DFL);
}

int Usage(const std::string& message) {
    std::cerr << "rendo-export: " << message << "\nTry rendo-export --help.\n";
    return 2;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::string text = fs::absolute(path, ec).lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/')) text.pop_back();
    return ec ? path : text;
}

TExportChoice ChoiceOf(const TExportOptions& o) { return TExportChoice{o.from, o.to, o.taxMode}; }

const TExportCandidate* FindCandidate(const std::vector<TExportCandidate>& sets, const TExportOptions& o) {
    for (const TExportCandidate& set : sets) {
        if (o.target == TExportOptions::Target::Row && set.Row.RowNo == 0 && set.Row.Rec == o.row) return &set;
        if (o.target == TExportOptions::Target::Data && set.Row.LocalPath == Absolute(o.dataPath)) return &set;
    }
    return nullptr;
}

int ExportOne(TExportSession& session, const std::vector<TExportCandidate>& sets, const TExportOptions& o) {
    const TExportCandidate* set = FindCandidate(sets, o);
    if (set == nullptr) {
        std::cerr << "rendo-export: "
                  << (o.target == TExportOptions::Target::Row ? "row " + std::to_string(o.row) + " is not"
                                                               : Absolute(o.dataPath) + " is not the folder of")
                  << " a data set of the data list (see --list)\n";
        return 2;
    }
    if (const std::string why = NotOffered(set->Row); !why.empty()) {
        std::cerr << "rendo-export: " << set->No << " " << set->Row.EntText << ": " << why << "\n";
        return 2;
    }
    if (o.mode != TExportOptions::Mode::Export) {
        const std::optional<TInspection> inspection = session.InspectDataSet(set->Row.LocalPath, ChoiceOf(o));
        if (!inspection) return 2;
        if (o.mode == TExportOptions::Mode::Check) {
            std::cout << BooksCheckReport(inspection->check);
            return inspection->check.ExitNumber();
        }
        std::cout << FormatFigures(inspection->figures, o.format);
        return 0;
    }
    std::string out = o.out.empty() ? session.RememberedExportFile() : o.out;
    if (out.empty()) {
        std::cerr << "rendo-export: no intermediate file was used before: give --out FILE\n";
        return 2;
    }
    out = Absolute(out);
    const TDataSetExport done = session.ExportDataSet(set->Row.LocalPath, ChoiceOf(o), out);
    if (done.outcome == TOutcomeCode::Created) std::cerr << "rendo-export: " << out << "\n";
    return OutcomeNumber(done.outcome);
}

int ExportAll(TExportSession& session, const std::vector<TExportCandidate>& sets, const TExportOptions& o) {
    const std::string folder = Absolute(o.out);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        std::cerr << "rendo-export: cannot make the folder " << folder << (ec ? ": " + ec.message() : "") << "\n";
        return 2;
    }
    std::vector<const TExportCandidate*> targets;
    for (const TExportCandidate& set : sets) {
        if (const std::string why = NotOffered(set.Row); !why.empty())
            std::cerr << "rendo-export: " << set.No << " " << set.Row.EntText << ": skipped, " << why << "\n";
        else
            targets.push_back(&set);
    }
    std::optional<TOutcomeCode> worst;
    int written = 0, stopped = 0, failed = 0, refused = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (stopRequested || IsTerminating()) {
            std::cerr << "rendo-export: interrupted; " << targets.size() - i << " data sets not exported\n";
            worst = TOutcomeCode::Failed;
            break;
        }
        const TExportCandidate& set = *targets[i];
        const std::string file = BatchFileName(folder, set.Row.Rec, set.Row.RowNo, set.Row.EntText);
        std::cerr << "rendo-export: [" << i + 1 << "/" << targets.size() << "] " << set.No << " " << set.Row.EntText << "\n";
        const TDataSetExport done = session.ExportDataSet(set.Row.LocalPath, ChoiceOf(o), file);
        if (!done.opened) {
            ++refused;
            std::cerr << "rendo-export:   not opened\n";
            continue;
        }
        switch (done.outcome) {
            case TOutcomeCode::Created: ++written; std::cerr << "rendo-export:   " << file << "\n"; break;
            case TOutcomeCode::Cancelled: ++stopped; break;
            case TOutcomeCode::Failed: ++failed; break;
        }
        worst = worst ? WorseOutcome(*worst, done.outcome) : done.outcome;
    }
    // A run over many data sets is not the wizard's last choice.
    session.KeepRememberedTarget();
    std::cerr << "rendo-export: " << written << " written, " << stopped << " stopped, " << failed << " failed, "
              << refused << " not opened\n";
    return OutcomeNumber(worst.value_or(TOutcomeCode::Failed));
}

//! Reads a file back; needs nothing of the installation.
int VerifyFile(const TExportOptions& o) {
    std::string bytes;
    std::error_code ec;
    if (fs::is_directory(o.verifyFile, ec) || !ReadWholeFile(o.verifyFile, bytes)) {
        std::cerr << "rendo-export: cannot read " << o.verifyFile << "\n";
        return 2;
    }
    const TFileVerdict verdict = VerifyIntermediateFile(bytes);
    if (!verdict.ok) {
        std::cerr << "rendo-export: " << o.verifyFile << ": " << verdict.fault << "\n";
        return 2;
    }
    std::cout << FormatFigures(verdict.figures, o.format);
    std::cerr << "rendo-export: " << o.verifyFile << ": " << verdict.figures.size() << " accounts of "
              << verdict.clientName << ", the file holds\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    TExportOptions o;
    try {
        o = ParseExportOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EUsageError& e) {
        return Usage(e.what());
    }
    if (o.help) {
        std::cout << ExportUsage();
        return 0;
    }
    if (o.version) {
        std::cout << "rendo-export " << kRendoVersion << "\n";
        return 0;
    }
    if (o.mode == TExportOptions::Mode::Verify) return VerifyFile(o);
    std::string password;
    try {
        password = ReadOperatorPassword(o.passwordFile);
    } catch (const std::exception& e) {
        std::cerr << "rendo-export: " << e.what() << "\n";
        return 2;
    }

    // Stop between data sets, never halfway: the data set in hand is released and the logon removed.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    SetApplicationTerminate([] { stopRequested = 1; });

    std::optional<NamedMutex> instance;
    try {
        instance = CheckSingleInstance();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
        return 2;
    }
    if (!instance) return 2;

    TExportSession session(ProgramFilePath(argv[0]));
    if (!session.StartUp()) return 2;
    if (!LogOnAndForgetPassword(session, o.operatorCode, password, o.server)) return 2;

    std::vector<TExportCandidate> sets;
    if (!session.ReadDataList(sets)) return 2;
    if (o.list) {
        PrintDataList(sets, std::cout);
        std::cout.flush();
        if (o.target == TExportOptions::Target::None) return 0;
    }
    return o.target == TExportOptions::Target::All ? ExportAll(session, sets, o) : ExportOne(session, sets, o);
}
