#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BooksCheck.h"
#include "FileDifference.h"
#include "DataPlaces.h"
#include "DataSetCandidates.h"
#include "ExportChoice.h"
#include "ExportFigures.h"
#include "ExportConditions.h"
#include "OpenSelectedData.h"
#include "OutcomeCode.h"
#include "PeriodRange.h"
#include "SessionContext.h"
#include "ProgressView.h"
#include "TAccInf.h"
#include "TaxMode.h"

namespace rendo {

class TDM;
class TUtiwakesyoDataExport;

//! How exporting one data set ended: whether it could be opened, and the run's outcome.
struct TDataSetExport {
    bool opened = false;
    TOutcomeCode outcome = TOutcomeCode::Failed;
};

//! What an export would file, looked at before it is filed: its figures, the check of its books
//! (with the comparison against last year), last year's figures at the same period end, and what
//! changed since the file it would replace.
struct TInspection {
    std::vector<TAccountFigure> figures;
    TBooksCheck check;
    TPriorYear prior;
    //! What changed since the file the export would replace, when there is one and it reads back
    //! sound; otherwise, where there is one, why it could not be compared.
    std::optional<TFileDifference> sinceLastFile;
    std::string lastFileProblem;
};

//! The road from start-up to a written file, the same for every program: start-up checks, logon,
//! the data list, opening a chosen data set (shared data taken and returned, marked in use and
//! free), the export conditions, the export run, and the release of everything at the end.
//! It owns the context that the floors below it work with; everything they have to say goes
//! through the context's reporter in the wizard's words.
class TExportSession {
public:
    //! `reporter` shows what the session has to say; none: the process's message boxes.
    explicit TExportSession(std::string programFile, IMessageBoxes* reporter = nullptr);
    //! Releases the databases and the logon (Release).
    ~TExportSession();
    TExportSession(const TExportSession&) = delete;
    TExportSession& operator=(const TExportSession&) = delete;

    //! The start-up checks and settings (after the process entry's single-instance check):
    //! application information, export object, product version, working folders, data module. False
    //! when the program has to end.
    bool StartUp();
    //! The first half of StartUp: application information, the export object for the caller's
    //! `exportFile` and `callerValue` (empty and 0 without a caller), product version.
    bool CreateExportObject(const std::string& exportFile, int32_t callerValue);
    //! The second half of StartUp: working folders, data module.
    bool Initialise();
    //! Logs the operator on to the system database (on this computer, or on `server`, in its folder
    //! `serverFolder` when given) and loads the operator's settings. False when the logon was refused.
    bool LogOn(const std::string& operatorCode, const std::string& password, const std::string& server,
               const std::string& serverFolder = {});
    //! After a logon accepted elsewhere (the wizard's logon window): the operator's settings and the
    //! era table. False when the settings cannot be read; the logon row is then removed again.
    bool AcceptLogon();
    //! After a refused or cancelled logon: the system database is let go.
    void AbandonLogon();
    //! Instead of StartUp and LogOn, for exporting on another thread beside `logon`, a session that
    //! is logged on: an export object and a data module of this thread (TDM::Scope::Thread) with
    //! the operator's settings, connected to the system database; its context starts from a copy of
    //! the logon's. Its release removes no logon row and it writes no target settings. False (said
    //! why) when it cannot start.
    bool StartBeside(const TExportSession& logon);

    //! The named data sets of the data list with their sub-data sets, in the list's order, of the
    //! data place in use (UseDataPlace).
    bool ReadDataList(std::vector<TExportCandidate>& out);
    //! The named data places of the office, in their order (created on the first listing).
    bool ReadDataPlaces(std::vector<TDataPlace>& out);
    //! The data place whose data list is read and whose data sets are opened from now on; only
    //! the standard place (0) counts unless the data is on a database server.
    void UseDataPlace(int32_t place);

    //! Opens the data set in `workingPath` as the wizard does when it is chosen: state check, shared
    //! data taken, connected and marked in use, basic information, permission, data version. A
    //! data set open before is released first. False when it was refused (and said why).
    bool OpenDataSet(const std::string& workingPath);
    //! One attempt at opening the data set of the context's SelectedDataPath, as the wizard makes after its data
    //! selection: mapped to its data list row (the user is asked when it cannot be), shared data
    //! taken, connected and marked in use, basic information, permission, data version. A data set
    //! refused on the way has its shared data returned again, except when the user gave up.
    TOpenResult OpenChosenDataSet(const TProgressView& progress = {});
    //! Lets the open data set go (marked free, disconnected, shared data returned) but keeps
    //! SelectedDataPath, from which the next selection starts.
    void GiveUpDataSet(const TProgressView& progress = {});
    bool CompanyConnected() const { return companyConnected_; }
    //! The basic information of the open data set.
    const TACCINF& OpenInfo() const;
    //! The conditions of exporting the open data set over `range` with `taxMode` (none: the data
    //! set's own) into `exportFile`.
    TExportConditions ConditionsFor(TPeriodRange range, std::optional<TTaxMode> taxMode,
                                    const std::string& exportFile, TIncomeChoice income = {}) const;
    //! The export run of the finish step on the open data set, with its closing message. The
    //! client and file become the remembered target settings.
    TOutcomeCode Export(const TExportConditions& conditions);
    //! What exporting the open data set with `conditions` would file, and the check of its books;
    //! writes nothing. Last year's figures at the same period end come through the engine's
    //! prior-year load; the check warns of accounts that changed sign against them or grew or
    //! shrank by more than `changeFactor`. None after a failure, which has been shown.
    std::optional<TInspection> Inspect(const TExportConditions& conditions, int changeFactor = kDefaultChangeFactor);
    //! The export run without its closing message (the wizard closes its progress window first).
    TOutcomeCode Build(const TExportConditions& conditions, const std::function<void()>& stopAnimation = {});
    //! For a run of this process that exports one data set: every session lets its system database
    //! attachment go while it reads a data set for a file (TSystemDatabaseRest). Off unless set.
    static void RestSystemDatabaseWhileReading(bool on);
    //! Gives up the open data set: marked free, disconnected, shared data returned.
    void CloseDataSet();

    //! Open, export with the choice, close: one data set of a batch.
    TDataSetExport ExportDataSet(const std::string& workingPath, const TExportChoice& choice, const std::string& outFile);
    //! Open, inspect with the choice, then export into `outFile` unless it is empty, close: one data
    //! set of a run that reports on what it filed. `inspection` is none when the data set did not open
    //! or the inspection failed (said why); no file is written then. Without a file the outcome is
    //! Created for a data set inspected.
    TDataSetExport InspectAndExportDataSet(const std::string& workingPath, const TExportChoice& choice,
                                           const std::string& outFile, int changeFactor,
                                           std::optional<TInspection>& inspection);
    //! Open, inspect with the choice, close. None when the data set did not open or the inspection failed.
    std::optional<TInspection> InspectDataSet(const std::string& workingPath, const TExportChoice& choice,
                                              int changeFactor = kDefaultChangeFactor);

    //! The file the wizard offers when none is given (the last one used), absolute.
    std::string RememberedExportFile() const;
    //! Puts back the client name and file of the target settings as they were at start-up, so that
    //! a run over many data sets leaves the wizard's remembered file alone.
    void KeepRememberedTarget();

    //! Releases the company data set, removes the logon row and disconnects; safe to call again.
    void Release(const TProgressView& progress = {});

    const std::string& ProgramFile() const { return programFile_; }

    //! What the session works with; the wizard's windows read and change it through here.
    TSessionContext& Context() { return ctx_; }
    const TSessionContext& Context() const { return ctx_; }

    //! The export object; only after CreateExportObject succeeded.
    TUtiwakesyoDataExport& Exporter() { return *exporter_; }

private:
    void ReleaseCompany();
    //! The range of the choice in the open data set's year; none (said why) when it does not fit.
    std::optional<TPeriodRange> RangeOf(const TExportChoice& choice);

    void Fail(const std::string& text) const;

    std::string programFile_;
    TSessionContext ctx_;  // before dm_: the data module works for it until the end
    std::unique_ptr<TUtiwakesyoDataExport> exporter_;
    std::unique_ptr<TDM> dm_;
    std::string startClientName_, startExportFile_;
    bool loggedOn_ = false;
    bool beside_ = false;
    bool companyConnected_ = false;
};

}  // namespace rendo
