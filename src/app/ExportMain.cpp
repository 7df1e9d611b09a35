// rendo-export: the wizard's export road without a window, for scripts and for offices that
// prepare the intermediate files of many clients in one run.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "DbErrorReport.h"
#include "ExportLogon.h"
#include "ExportOptions.h"
#include "AtomicFile.h"
#include "DataListText.h"
#include "DataModule.h"
#include "DataRebuild.h"
#include "DataSyosaiInfo.h"
#include "TDataInfomation.h"
#include "CommandLineHints.h"
#include "ConsoleText.h"
#include "DataStateRecovery.h"
#include "ExportAll.h"
#include "FiguresText.h"
#include "Interrupts.h"
#include "MessageBox.h"
#include "PasswordInput.h"
#include "PhaseTimes.h"
#include "RendoVersion.h"
#include "SingleInstance.h"
#include "SpecialFolders.h"
#include "TExportSession.h"
#include "Translation.h"
#include "VerifyFile.h"

namespace {

using namespace rendo;

// The engine's page cache (8 KiB pages) for a one-shot run. The system database gives a few rows.
// The trial-balance query walks the journal through its indexes and reads pages again, and its time
// climbs steeply below the default 2048 pages: on the large sample data set 1920 pages cost it 3 to
// 4 % and hold 1 MB less, 1792 cost about 5 %, 1536 about 10 %.
constexpr TDM::TCachePages kCachePages{64, 2048};

// A data set's balance tables and the document written from them come and go once per data set.
// By default the allocator gives a large freed block straight back to the system, and the
// document's many small blocks then fault in fresh pages; kept in the heap, the freed tables'
// pages serve the document instead. The file of the large sample data set is built and written
// about a quarter faster, and the peak (during the read) stays where it was.
void KeepFreedBlocksForReuse() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

int Usage(const std::string& message) {
    std::cerr << "rendo-export: " << message << "\n" << Tr("Try rendo-export --help.") << "\n";
    return 2;
}

const TExportCandidate* FindCandidate(const std::vector<TExportCandidate>& sets, const TExportOptions& o) {
    for (const TExportCandidate& set : sets) {
        if (o.target == TExportOptions::Target::Row && set.Row.RowNo == 0 && set.Row.Rec == o.row) return &set;
        if (o.target == TExportOptions::Target::Data && set.Row.LocalPath == AbsolutePath(o.dataPath)) return &set;
    }
    return nullptr;
}

//! The details' "clear the state" for the data set `set`.
int ClearState(TSessionContext& ctx, const TExportCandidate& set) {
    TDataInfomationRec rec;
    const TStateClear done = ClearDataState(ctx, set.Row.LocalPath, rec);
    std::cerr << "rendo-export: " << set.No << " " << ShownInTerminal(set.Row.EntText) << ": ";
    switch (done) {
        case TStateClear::Cleared:
            std::cerr << Fill(Tr("%1 cleared, the data set is free"), {DataStatusName(rec.Status)}) << "\n";
            return 0;
        case TStateClear::AlreadyFree: std::cerr << Tr("free, nothing to clear") << "\n"; return 0;
        case TStateClear::NotAllowed:
            if (rec.Status == dsDamaged)
                std::cerr << Fill(Tr("%1: clearing the state does not mend the data set"), {DataStatusName(rec.Status)})
                          << "\n";
            else
                std::cerr << Fill(Tr("%1: only an operator with full rights or the operator holding the state may clear it"),
                                  {DataStatusName(rec.Status)})
                          << "\n";
            return 2;
        case TStateClear::Kept:
            std::cerr << Fill(Tr("%1: the database server keeps this state; nothing to clear"), {DataStatusName(rec.Status)})
                      << "\n";
            return 2;
        case TStateClear::HeldOpen:
            std::cerr << Fill(Tr("%1: another program still has the data set open; the state is left as it is (clear it "
                                 "once that program has ended)"),
                              {DataStatusName(rec.Status)})
                      << "\n";
            return 2;
    }
    return 2;
}

//! The details' F7:再構築 for the data set `set`: the same rule for whom it is offered, the same
//! rebuild; asked on a terminal first unless `yes`.
int Rebuild(TSessionContext& ctx, const TExportCandidate& set, bool yes, const std::function<bool()>& stopRequested) {
    const std::string label = set.No + " " + ShownInTerminal(set.Row.EntText);
    TDataInfomationRec rec;
    TDataInfomation(ctx).ReadIniFile(ctx.Connection.ServerName, set.Row.LocalPath, rec);
    const bool sharedNotTaken = ctx.Connection.DataPlaceMode == 0 && set.Row.NetDrive == 1 && set.Row.KyoyuLock == 0;
    const bool named = !set.Row.EntText.empty() && rec.Status != dsNoInfo;
    if (!SyosaiRules(SyosaiFactsOf(ctx, rec, sharedNotTaken, named)).RebuildOffered) {
        std::cerr << "rendo-export: " << label << ": "
                  << (sharedNotTaken ? Tr("shared data that has not been taken to this computer is not rebuilt here")
                                     : Tr("only a named data set whose state can be read is rebuilt"))
                  << "\n";
        return 2;
    }
    if (!yes) {
        if (::isatty(STDIN_FILENO) == 0) {
            std::cerr << "rendo-export: " << Tr("--rebuild asks before it replaces the company database: without a terminal, give --yes")
                      << "\n";
            return 2;
        }
        std::cerr << Fill(Tr("Rebuild the company database of %1 (%2)? [y/N] "), {label, ShownInTerminal(set.Row.LocalPath)});
        std::string answer;
        std::getline(std::cin, answer);
        if (answer != "y" && answer != "Y" && answer != "yes") {
            std::cerr << "rendo-export: " << Tr("nothing was done") << "\n";
            return 2;
        }
    }
    TRebuildFollow follow;
    follow.stopRequested = stopRequested;
    follow.onStep = [](const std::string& text) { std::cerr << "rendo-export: " << ShownInTerminal(text, true) << "\n"; };
    const TRebuildResult result = RebuildDataSet(ctx, set.Row.LocalPath, follow);
    std::string message = result.Message;
    std::replace(message.begin(), message.end(), '\r', '\n');
    std::cerr << "rendo-export: " << label << ": " << ShownInTerminal(message, true) << "\n";
    return result.Done ? 0 : 2;
}

int ExportOne(TExportSession& session, const std::vector<TExportCandidate>& sets, const TExportOptions& o,
              const std::function<bool()>& stopRequested) {
    const TExportCandidate* set = FindCandidate(sets, o);
    if (set == nullptr) {
        std::cerr << "rendo-export: "
                  << (o.target == TExportOptions::Target::Row
                          ? Fill(Tr("row %1 is not a data set of the data list (see --list)"), {std::to_string(o.row)})
                          : Fill(Tr("%1 is not the folder of a data set of the data list (see --list)"),
                                 {AbsolutePath(o.dataPath)}))
                  << "\n";
        return 2;
    }
    if (o.mode == TExportOptions::Mode::ClearState) return ClearState(session.Context(), *set);
    if (o.mode == TExportOptions::Mode::Rebuild) return Rebuild(session.Context(), *set, o.yes, stopRequested);
    if (const std::string why = NotOffered(set->Row); !why.empty()) {
        std::cerr << "rendo-export: " << set->No << " " << ShownInTerminal(set->Row.EntText) << ": " << why << "\n";
        return 2;
    }
    if (o.mode != TExportOptions::Mode::Export) {
        const std::optional<TInspection> inspection =
            session.InspectDataSet(set->Row.LocalPath, ChoiceOf(o), o.changeFactor);
        if (!inspection) return 2;
        // The table and the JSON say it themselves; a CSV line of its own would be a row to a reader.
        const bool noPriorYear = !inspection->prior.onRecord;
        if (o.mode == TExportOptions::Mode::Check) {
            if (noPriorYear)
                std::cerr << "rendo-export: " << Tr("the books hold no previous fiscal year: nothing to compare with")
                          << "\n";
            std::cout << BooksCheckReport(inspection->check);
            return inspection->check.ExitNumber();
        }
        if (noPriorYear && o.format == TFiguresFormat::Csv)
            std::cerr << "rendo-export: " << Tr("the books hold no previous fiscal year: its columns are empty") << "\n";
        (o.format == TFiguresFormat::Text ? std::cout : StdoutAsIs())
            << FormatFigures(inspection->figures, o.format, &inspection->prior);
        return 0;
    }
    std::string out = o.out.empty() ? session.RememberedExportFile() : o.out;
    if (out.empty()) {
        std::cerr << "rendo-export: " << Tr("no intermediate file was used before: give --out FILE") << "\n";
        return 2;
    }
    out = AbsolutePath(out);
    const TDataSetExport done = session.ExportDataSet(set->Row.LocalPath, ChoiceOf(o), out);
    if (done.outcome == TOutcomeCode::Created) std::cerr << "rendo-export: " << out << "\n";
    return OutcomeNumber(done.outcome);
}

//! Makes the named data place `place` the session's; false (said why) when there is none of that number.
bool UsePlace(TExportSession& session, int32_t place) {
    std::vector<TDataPlace> places;
    if (!session.ReadDataPlaces(places)) return false;
    for (const TDataPlace& p : places) {
        if (p.Rec != place) continue;
        session.UseDataPlace(place);
        return true;
    }
    std::cerr << "rendo-export: "
              << Fill(Tr("%1 is not the number of a named data place (see --list --place all)"), {std::to_string(place)}) << "\n";
    return false;
}

//! --list --place all: the data sets of every named data place.
int ListAllPlaces(TExportSession& session) {
    PhaseBegins("data-list");
    std::vector<TDataPlace> places;
    if (!session.ReadDataPlaces(places)) return 2;
    std::vector<TPlaceDataList> lists;
    for (const TDataPlace& place : places) {
        session.UseDataPlace(place.Rec);
        lists.push_back({place, {}});
        if (!session.ReadDataList(lists.back().Sets)) return 2;
    }
    session.UseDataPlace(0);
    PrintPlacesDataList(session.Context(), lists, std::cout);
    std::cout.flush();
    return 0;
}

//! Why the data place manager's work was not done, as rendo-export says it.
std::string PlaceRefusalText(const TPlaceChange& change, int place) {
    const std::string number = std::to_string(place);
    switch (change.Refusal) {
        case TPlaceRefusal::None: return {};
        case TPlaceRefusal::NoSuchPlace: return Fill(Tr("there is no data place %1 (see --places)"), {number});
        case TPlaceRefusal::NoName: return Tr("--place-name takes a name, not an empty text");
        case TPlaceRefusal::NameTooLong:
            return Fill(Tr("a data place's name holds at most %1 characters"), {std::to_string(kPlaceNameLength)});
        case TPlaceRefusal::NoFolder: return Fill(Tr("data place %1 has no folder: give --place-folder DIR"), {number});
        case TPlaceRefusal::FolderTooLong:
            return Fill(Tr("a data place's folder holds at most %1 characters"), {std::to_string(kPlaceFolderLength)});
        case TPlaceRefusal::FolderMissing: return Fill(Tr("the database server has no folder %1"), {ShownInTerminal(change.Detail)});
        case TPlaceRefusal::FolderFixed:
            return Fill(Tr("data place %1 keeps its folder %2, where its data sets lie; for another folder remove the "
                           "place and name it again"),
                        {number, ShownInTerminal(change.Detail)});
        case TPlaceRefusal::StandardPlace: return Tr("the standard place (0) is never removed");
        case TPlaceRefusal::NotNamed: return Fill(Tr("data place %1 has no name: there is nothing to remove"), {number});
        case TPlaceRefusal::InUse:
            return Fill(Tr("a data set of data place %1 is in use (%2): the place was left as it is"),
                        {number, ShownInTerminal(change.Detail)});
        case TPlaceRefusal::Failed: return Tr("the data places were left as they were");
    }
    return {};
}

//! --places, --name-place and --remove-place: the data place manager of the data selection.
int ManagePlaces(TExportSession& session, const TExportOptions& o) {
    TSessionContext& ctx = session.Context();
    if (o.placeAction == TExportOptions::PlaceAction::List) {
        std::vector<TDataPlace> places;
        if (!ReadAllDataPlaces(ctx, places)) return 2;
        PrintDataPlaces(places, std::cout);
        std::cout.flush();
        return 0;
    }
    const TPlaceChange change = o.placeAction == TExportOptions::PlaceAction::Name
                                    ? NameDataPlace(ctx, o.managedPlace, o.placeName, o.placeFolder)
                                    : RemoveDataPlace(ctx, o.managedPlace);
    if (!change.Made()) {
        std::cerr << "rendo-export: " << PlaceRefusalText(change, o.managedPlace) << "\n";
        return 2;
    }
    std::vector<TDataPlace> places;
    if (!ReadAllDataPlaces(ctx, places)) return 2;
    for (const TDataPlace& p : places)
        if (p.Rec == o.managedPlace)
            std::cerr << "rendo-export: "
                      << (o.placeAction == TExportOptions::PlaceAction::Name
                              ? Fill(Tr("data place %1 is named \"%2\", folder %3"),
                                     {std::to_string(p.Rec), ShownInTerminal(p.Name), ShownInTerminal(p.Path)})
                              : Fill(Tr("data place %1 has no name any more; its folder %2 is left as it is"),
                                     {std::to_string(p.Rec), ShownInTerminal(p.Path)}))
                      << "\n";
    return 0;
}

//! The whole run; the session is gone (data sets freed, logon removed) when it returns.
int Run(int argc, char** argv) {
    UseUserLanguage(std::filesystem::path(ProgramFilePath(argv[0])).parent_path().string());
    UseConsoleCharset();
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
    // Reads a file back; needs nothing of the installation.
    if (o.mode == TExportOptions::Mode::Verify) {
        std::ostream& out = o.format == TFiguresFormat::Text ? std::cout : StdoutAsIs();
        return o.againstFile.empty() ? VerifyFile(o.verifyFile, o.format, out, std::cerr)
                                     : VerifyAgainst(o.verifyFile, o.againstFile, o.format, out, std::cerr);
    }
    PhaseBegins("start-up");
    std::string password;
    try {
        password = ReadOperatorPassword(o.passwordFile);
    } catch (const std::exception& e) {
        std::cerr << "rendo-export: " << e.what() << "\n";
        return 2;
    }

    // The wizard's messages, each followed by what to do on the command line instead of a button.
    TCommandLineBoxes console;
    ScopedMessageBoxes boxes(console);

    // Stop between data sets, never halfway: the data set in hand is released and the logon removed.
    TakeInterrupts();

    bool failed = false;
    const std::optional<NamedMutex> instance = TakeSingleInstance(failed);
    if (!instance) return 2;  // another program runs, or the check failed: either way nothing was done

    TDM::SetCachePages(kCachePages);
    KeepFreedBlocksForReuse();
    TExportSession session(ProgramFilePath(argv[0]));
    // A session that met a lost server or a damaged database ends, as an interrupted one does.
    const auto stopRequested = [&session] { return InterruptSignal() != 0 || session.Context().Terminating(); };
    if (!session.StartUp()) return 2;
    if (!LogOnAndForgetPassword(session, o.operatorCode, password, o.server, o.serverFolder)) return 2;

    if (o.placeAction != TExportOptions::PlaceAction::None) return ManagePlaces(session, o);
    if (o.allPlaces) return ListAllPlaces(session);
    if (o.place != 0 && !UsePlace(session, o.place)) return 2;
    std::vector<TExportCandidate> sets;
    if (!session.ReadDataList(sets)) return 2;
    if (o.list) {
        PrintDataList(session.Context(), sets, std::cout);
        std::cout.flush();
        if (o.target == TExportOptions::Target::None) return 0;
    }
    if (stopRequested()) return 2;
    if (o.target == TExportOptions::Target::All) return ExportAll(session, sets, o, stopRequested);
    // One data set: the system attachment is not held through its read. A run over many small
    // data sets keeps it, as their reads are too short to hide letting it go and taking it again.
    TExportSession::RestSystemDatabaseWhileReading(true);
    return ExportOne(session, sets, o, stopRequested);
}

}  // namespace

int main(int argc, char** argv) { return ExitStatusLeavingUnansweredCalls(ExitStatusAfterInterrupt(Run(argc, argv))); }
