/*
 * Carries one export session from start-up to release. StartUp runs CreateExportObject and then
 * Initialise: the application settings are read, the export object is built and the installed
 * version is checked, and then the working folders and the data module are set up. LogOn or
 * StartBeside comes next; after that a data set is opened, exported or inspected, and closed.
 * Every step shares ctx_, whose reporter shows each failure. The flags loggedOn_, beside_ and
 * companyConnected_ record what ReleaseCompany and Release still have to undo.
 */
#include "TExportSession.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "AppInfo.h"
#include "CompareVersion.h"
#include "DataCheck.h"
#include "DataModule.h"
#include "DataListPlace.h"
#include "DataModuleEngine.h"
#include "DataSetUse.h"
#include "EDataExportError.h"
#include "IntermediateFileCheck.h"
#include "LogonOk.h"
#include "MessageBox.h"
#include "OpenSelectedData.h"
#include "PeriodChoice.h"
#include "PhaseTimes.h"
#include "RegistryFile.h"
#include "RunExport.h"
#include "SelectionStateCheck.h"
#include "SharedDataAuto.h"
#include "SharedSettings.h"
#include "SystemDatabaseRest.h"
#include "TDataSentakuListCtl.h"
#include "TUtiwakesyoDataExport.h"
#include "Translation.h"
#include "Wipe.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

const char* const kApplicationName = "ロメダ連動コンポーネント";

// The setting is process-wide: Build hands it to TSystemDatabaseRest in every session, including
// sessions started with StartBeside on other threads, so it is atomic.
std::atomic<bool> g_restSystemDatabase{false};

// With nothing registered, the version check would ask for "9.0.0 or later" of a product that is
// simply not there (a fresh machine, or a registry file in another place): say what is missing
// and where it was looked for.
std::string NotInstalledText(const std::string& title) {
    // The error_code form of exists returns false instead of throwing, so a registry file that
    // cannot be checked is reported as missing rather than as lacking the product's key.
    const std::string file = LocalMachineRegistryPath();
    std::error_code ec;
    const std::string missing =
        std::filesystem::exists(file, ec)
            ? "レジストリファイル「" + file + "」に「" + title + "」(" + AppInfo().Zaimu.RegKey + ")のバージョンが登録されていません。"
            : "レジストリファイル「" + file + "」が見つかりません。";
    return "「" + title + "」のインストール情報がありません。\r" + missing +
           "\rレジストリファイルの場所は環境変数RENDO_HKLMで指定できます（既定は/etc/rendo/hklm.reg）。\r\r「" + title +
           "」をインストールしてください。試しに使うだけなら、rendo-sampledata --root フォルダ でサンプルのインストールを"
           "作成し、そのフォルダのenv.shを読み込んでから起動してください。\r\rアプリケーションを強制終了します。";
}

}  // namespace

// The setting is static and not reset by any session, so it stays on for every session created
// after it is set.
void TExportSession::RestSystemDatabaseWhileReading(bool on) { g_restSystemDatabase = on; }

TExportSession::TExportSession(std::string programFile, IMessageBoxes* reporter)
    : programFile_(std::move(programFile)), ctx_(reporter) {}

void TExportSession::Fail(const std::string& text) const { ctx_.Show(MsgKind::Error, text); }

// Release runs while dm_ and exporter_ still exist. The explicit reset then frees the exporter
// before dm_; member order alone would destroy dm_ first.
TExportSession::~TExportSession() {
    Release();
    PhaseBegins("exit");
    // The export object writes the target settings back when it is freed, like the wizard's.
    exporter_.reset();
}

// Because of the short-circuit, Initialise runs only when CreateExportObject succeeded, so folders
// and the data module are never set up without an export object.
bool TExportSession::StartUp() { return CreateExportObject("", 0) && Initialise(); }

bool TExportSession::CreateExportObject(const std::string& exportFile, int32_t callerValue) {
    // ReadAppInfo returns 1 on success. Per the texts below, 0 means the file was not found, -1
    // means a value could not be read, and any other value gets the generic message.
    const int read = ReadAppInfo(programFile_, AppInfo());
    if (read != 1) {
        Fail(read == 0    ? "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\rアプリケーションを強制終了します。"
             : read == -1 ? "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\rアプリケーションを強制終了します。"
                          : "アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。\rアプリケーションを強制終了します。");
        return false;
    }
    try {
        CopyAppInfoToSharedSettings(AppInfo(), ctx_.Shared);
    } catch (const std::exception& e) {
        // A value the file has but that cannot be used (a DataInitFile pattern that is no pattern)
        // ends the start like a missing one, naming the value.
        Fail(std::string("アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\rアプリケーションを強制終了します。\r\r") +
             e.what());
        return false;
    }

    try {
        // The exporter is built only after the settings were copied into ctx_.Shared, so it starts
        // from the values just read.
        exporter_ = std::make_unique<TUtiwakesyoDataExport>(programFile_, exportFile, callerValue, AppInfo());
    } catch (const std::exception& e) {
        Fail(std::string("起動情報の初期化に失敗しました。アプリケーションを強制終了します。\r") + e.what());
        return false;
    }
    // An export object with no target product name counts as a failed initialisation, the same as
    // a constructor that threw.
    if (exporter_->TargetProductName().empty()) {
        Fail("起動情報の初期化に失敗しました。アプリケーションを強制終了します。");
        return false;
    }
    // The settings' title names the product in the messages below; when it is empty, a fixed
    // default title is used.
    const std::string title = AppInfo().Zaimu.AppTitle.empty() ? "テッサー財務" : AppInfo().Zaimu.AppTitle;
    // An empty version is treated as "not installed" and gets the longer explanation from
    // NotInstalledText, instead of a version comparison against nothing.
    if (exporter_->ProgramVer().empty()) {
        Fail(NotInstalledText(title));
        return false;
    }
    // A false result from CompareVersion ends start-up, and the message names the minimum version
    // the exporter asks for.
    if (!CompareVersion(exporter_->ProgramVer(), exporter_->MinimumVersion())) {
        Fail("このアプリケーションはインストールされている「" + title + "」のバージョンに対応していません。\rバージョン:" +
             exporter_->MinimumVersion() + "以降をインストールしてください。\r\rアプリケーションを強制終了します。");
        return false;
    }
    // The client and file as they were at start-up are kept here so that KeepRememberedTarget can
    // write them back after a batch.
    startClientName_ = exporter_->ClientName();
    startExportFile_ = exporter_->ExportFileName();
    return true;
}

bool TExportSession::Initialise() {
    const std::string name = ctx_.Shared.ApplicationName.empty() ? kApplicationName : ctx_.Shared.ApplicationName;
    const std::string initFailed = "アプリケーションの初期化に失敗しました。\r" + name + "を終了します。";
    try {
        InitFolders(programFile_, ctx_.Connection, ctx_.Shared);
        dm_ = std::make_unique<TDM>(ctx_);
    } catch (const EInitFoldersError& e) {
        // The folder error's own text is shown unchanged; any other exception is shown behind the
        // generic initialisation message.
        ctx_.Show(MsgKind::Error, e.what(), {MsgButton::Yes});
        return false;
    } catch (const std::exception& e) {
        ctx_.Show(MsgKind::Error, initFailed + "\r" + e.what(), {MsgButton::Yes});
        return false;
    }
    ctx_.Shared.ApplicationName = kApplicationName;
    return true;
}

bool TExportSession::LogOn(const std::string& operatorCode, const std::string& password, const std::string& server,
                           const std::string& serverFolder) {
    PhaseBegins("logon");
    // Connection kind 0 is used when no server is given and 1 when one is.
    const int kind = server.empty() ? 0 : 1;
    TLogonEntry entry;
    entry.ConnectionKind = kind;
    // As if the operator had entered the server and its folder in the logon's server settings; the
    // client settings file keeps them once the logon through them succeeded, and a server that
    // failed leaves the ones that worked before in place.
    entry.ServerName = server;
    entry.SysDir = serverFolder;
    entry.OperatorCodeText = operatorCode;
    entry.Password = password;
    entry.ApplicationName = kApplicationName;
    const TLogonOutcome outcome = LogonOk(ctx_, entry);
    const TLogonResult result = outcome.Result;
    // The password copy in entry is wiped right after LogonOk, before any of the returns below.
    WipeText(entry.Password);
    // The pause notice is shown in addition to the normal outcome; whether the logon failed is
    // still decided by result alone.
    if (outcome.Paused)
        ctx_.Show(MsgKind::Error, Tr("too many failed logons in a row for this operator code: the server takes no "
                                     "password for it for a while; wait a little and try again"));
    if (result != TLogonResult::LoggedOn) {
        // After a refused logon only the system database is force-closed; loggedOn_ stays false,
        // so Release will not try to delete a logon row.
        AbandonLogon();
        return false;
    }
    // AcceptLogon has already released everything when it fails.
    if (!AcceptLogon()) return false;
    // The operator's last data folder is the wizard's starting point; a batch names its data sets,
    // and their data place.
    ctx_.Connection.SelectedDataPath.clear();
    // This discards the place that AcceptLogon just set from LastDataPlace, so a batch starts at
    // the standard place until UseDataPlace picks another.
    ctx_.Selected.DataPlaceRec = 0;
    return true;
}

bool TExportSession::AcceptLogon() {
    // loggedOn_ is set before fnGetSysDef so that the Release on failure deletes the logon row
    // that was just created.
    loggedOn_ = true;
    if (!dm_->fnGetSysDef()) {
        Release();
        return false;
    }
    dm_->LoadGengo();
    // The operator's last data folder lies in the data place the operator chose last.
    if (DataPlacesHonoured(ctx_.Connection.DataPlaceMode)) ctx_.Selected.DataPlaceRec = LastDataPlace(ctx_);
    return true;
}

void TExportSession::AbandonLogon() {
    // dm_ is missing when Initialise failed, and then there is nothing to close.
    if (dm_) dm_->IBDatabaseDEF.ForceClose();
}

bool TExportSession::StartBeside(const TExportSession& logon) {
    try {
        // This export object has no caller file and a caller value of 0, as in StartUp.
        exporter_ = std::make_unique<TUtiwakesyoDataExport>(programFile_, "", 0, AppInfo());
    } catch (const std::exception& e) {
        Fail(std::string("起動情報の初期化に失敗しました。\r") + e.what());
        return false;
    }
    // The session that logged on keeps the target settings; a second writer could undo its changes.
    exporter_->LeaveTargetSettings();
    // The logon's records as they are now: where and as whom to connect, the shared frame's settings.
    ctx_.Connection = logon.ctx_.Connection;
    ctx_.Shared = logon.ctx_.Shared;
    ctx_.Logon = logon.ctx_.Logon;
    ctx_.Selected.SharedAutoMode = logon.ctx_.Selected.SharedAutoMode;
    ctx_.Selected.DataPlaceRec = logon.ctx_.Selected.DataPlaceRec;
    // dm_ is built only after the context was copied, so it works with the logon's connection and
    // shared settings.
    dm_ = std::make_unique<TDM>(ctx_);
    dm_->TakeOperatorSettings(*logon.dm_);
    // beside_ makes Release only disconnect; loggedOn_ is never set here.
    beside_ = true;
    // The result of connecting to the system database is the result of the whole start.
    return dm_->fnAccDefConnected(ctx_.Connection.ServerName, true);
}

bool TExportSession::ReadDataList(std::vector<TExportCandidate>& out) {
    PhaseBegins("data-list");
    TDataSentakuListCtl list(ctx_);
    if (!list.Execute(1)) return false;
    out.clear();
    const std::string& generation = exporter_->GenerationNumberText();
    for (const TDataSentakuRec& main : list.Rows) {
        // A main row without a name is skipped together with all of its children, because the
        // child loop comes after the continue.
        if (main.Row.EntText.empty()) continue;
        // Keys are the row's record number for a main row and "record-row number" for a child; for
        // example, record 12 gives "12" and its row 3 gives "12-3".
        out.push_back({main.Row, std::to_string(main.Row.Rec), NotListed(main.Row, generation)});
        for (const TDataListRec& child : main.Children)
            if (!child.EntText.empty())
                out.push_back({child, std::to_string(child.Rec) + "-" + std::to_string(child.RowNo), NotListed(child, generation)});
    }
    return true;
}

bool TExportSession::ReadDataPlaces(std::vector<TDataPlace>& out) { return rendo::ReadDataPlaces(ctx_, out); }

void TExportSession::UseDataPlace(int32_t place) {
    // The place is stored as 0 unless the connection mode honours data places, so a non-standard
    // place is ignored.
    ctx_.Selected.DataPlaceRec = DataPlacesHonoured(ctx_.Connection.DataPlaceMode) ? place : 0;
}

bool TExportSession::OpenDataSet(const std::string& workingPath) {
    TSelectedData& selected = ctx_.Selected;
    // The previous data set is closed even when none is open. This returns shared data and clears
    // SelectedDataPath before the new path is set.
    CloseDataSet();
    PhaseBegins("open");
    selected.DataDamagedMark = 0;
    selected.DataVersionText.clear();

    // What the data selection accepts, then what the wizard does with the choice.
    if (CheckDataSelectable(ctx_, workingPath) != TSelectState::Selectable) return false;
    ctx_.Connection.SelectedDataPath = workingPath;
    // Any result other than Opened, ChooseAgain included, is closed again, so a half-opened data
    // set is marked free and its shared data is returned.
    if (OpenChosenDataSet() != TOpenResult::Opened) {
        CloseDataSet();
        return false;
    }
    return true;
}

TOpenResult TExportSession::OpenChosenDataSet(const TProgressView& progress) {
    TConnectionSettings& cs = ctx_.Connection;
    TSelectedData& selected = ctx_.Selected;
    TDataSentakuListCtl list(ctx_);
    std::string sharePath;
    int32_t kyoyuLock = 0, netDrive = 0;
    // If the local path cannot be mapped to its share, Ok keeps the path and asks for ChooseAgain.
    // Cancel clears the path and returns Cancelled.
    if (!list.ConvLocalPathToSharePath(cs.SelectedDataPath, sharePath, kyoyuLock, netDrive)) {
        if (ctx_.Show(MsgKind::Confirmation, "共有データパスの変換に失敗しました。\rデータ選択画面を開き、選択しなおしますか？\r",
                      {MsgButton::Ok, MsgButton::Cancel}) == MsgButton::Ok)
            return TOpenResult::ChooseAgain;
        cs.SelectedDataPath.clear();
        return TOpenResult::Cancelled;
    }
    selected.SelectedListPath = sharePath;
    // When the shared data could not be taken, nothing has been connected yet, so ChooseAgain is
    // returned without anything to return.
    if (AutoTakeSharedData(ctx_, selected.SharedAutoMode != 0, progress) != 1) return TOpenResult::ChooseAgain;
    TOpenResult opened;
    {
        // The busy scope ends before the shared data may be returned below, so that step runs
        // without the connecting notice.
        TProgressScope busy(progress, "接続中", "会計データに接続中です…");
        bool connected = false;
        opened = OpenSelectedData(ctx_, exporter_->MinimumVersion(), connected);
        // The connected flag is stored whatever the result, so that a later ReleaseCompany can
        // mark a partly opened data set free.
        companyConnected_ = connected;
    }
    // Shared data is returned only for ChooseAgain; after Cancelled it stays taken.
    if (opened == TOpenResult::ChooseAgain) AutoReturnSharedData(ctx_, selected.SharedAutoMode != 0, progress);
    return opened;
}

void TExportSession::GiveUpDataSet(const TProgressView& progress) {
    // With no company connected there is nothing to give up, and shared data is not returned here,
    // unlike CloseDataSet.
    if (!companyConnected_) return;
    ReleaseCompany();
    AutoReturnSharedData(ctx_, ctx_.Selected.SharedAutoMode != 0, progress);
}

const TACCINF& TExportSession::OpenInfo() const { return ctx_.Selected.AccInf; }

TExportConditions TExportSession::ConditionsFor(TPeriodRange range, std::optional<TTaxMode> taxMode,
                                                const std::string& exportFile, TIncomeChoice income) const {
    const TACCINF& a = OpenInfo();
    // With no tax mode given, the open data set's default, derived from TAXDEFUH, is used.
    return MakeExportConditions(exporter_->Target(), a, ctx_.Connection.SelectedDataPath, range,
                                taxMode ? *taxMode : TaxModeOfDefault(a.TAXDEFUH), exportFile, income);
}

TOutcomeCode TExportSession::Export(const TExportConditions& conditions) {
    const TOutcomeCode outcome = Build(conditions);
    if (const std::optional<TMessage> said = ExportResultMessage(outcome, true)) ctx_.Show(said->kind, said->text);
    return outcome;
}

TOutcomeCode TExportSession::Build(const TExportConditions& conditions, const std::function<void()>& stopAnimation) {
    PhaseBegins("write");
    TUtiwakesyoDataExport& ex = *exporter_;
    TExportRun run;
    {
        // The rest and the engine live only for the run. Their scope ends before any message is
        // shown, so whatever the rest changed is undone first.
        TSystemDatabaseRest rest(*dm_, g_restSystemDatabase);
        TDataModuleEngine engine(*dm_, [&rest] { rest.Settle(); });
        run = RunExport([&] { ex.SaveIntermediateFile(conditions, engine, [&rest] { rest.Wake(); }); });
    }
    if (run.message) {
        // The animation is stopped before the message so that the message does not appear over a
        // running animation.
        if (stopAnimation) stopAnimation();
        ctx_.Show(run.message->kind, run.message->text);
    }
    // Only a file that was written is offered again: a failed target would fail the next run too.
    if (run.outcome == TOutcomeCode::Created) ex.RememberTarget(conditions.ClientName, conditions.ExportFile);
    return run.outcome;
}

std::optional<TInspection> TExportSession::Inspect(const TExportConditions& conditions, int changeFactor) {
    TUtiwakesyoDataExport& ex = *exporter_;
    // This engine gets no rest callback, so an inspection never lets the system database
    // attachment rest.
    TDataModuleEngine engine(*dm_);
    std::optional<TInspection> inspection;
    try {
        TInspection found;
        {
            // Last year's figures go onto the tables this year's load filled, once this year's
            // are taken from them: the trial balance is not read a second time.
            const auto tables = ex.Calculate(conditions, engine);
            found.figures = CollectFigures(tables->BalanceTable, tables->SortTable);
            found.check = CheckBooks(tables->BalanceTable, tables->SortTable, conditions.Range);
            found.prior = ex.PriorYear(*tables, engine);
        }
        // This year's figures are compared with last year's using changeFactor as the limit for
        // growth or shrinkage.
        CompareWithPriorYear(found.check, found.figures, found.prior, changeFactor);
        // A client's books corrected after a file was handed over: what the new file would change.
        if (!conditions.ExportFile.empty()) {
            // If nothing comes back, both fields stay empty. A file that reads back sound gives a
            // difference; otherwise its read error is recorded, or its fault when the read error
            // is empty.
            if (const std::optional<TFileVerdict> earlier = ReadEarlierFile(conditions.ExportFile); earlier && earlier->ok)
                found.sinceLastFile = CompareFigures(earlier->figures, found.figures);
            else if (earlier)
                found.lastFileProblem = earlier->readError.empty() ? earlier->fault : earlier->readError;
        }
        inspection = std::move(found);
    } catch (const EDataExportError& e) {
        Fail(std::string(e.what()) + "\r" + e.ErrorDetail() + "\r");
    } catch (const std::exception& e) {
        Fail(std::string(e.what()) + "\r");
    }
    return inspection;
}

void TExportSession::CloseDataSet() {
    PhaseBegins("release");
    // Unlike GiveUpDataSet, shared data is returned even when no company was connected, and the
    // path is cleared.
    ReleaseCompany();
    AutoReturnSharedData(ctx_, ctx_.Selected.SharedAutoMode != 0);
    ctx_.Connection.SelectedDataPath.clear();
}

TDataSetExport TExportSession::ExportDataSet(const std::string& workingPath, const TExportChoice& choice,
                                             const std::string& outFile) {
    // A data set that did not open gives opened false, and nothing has to be closed.
    if (!OpenDataSet(workingPath)) return {};
    const std::optional<TPeriodRange> range = RangeOf(choice);
    // With no usable range, RangeOf has already shown why; the result is Failed, but opened is
    // still true.
    const TOutcomeCode outcome = range ? Export(ConditionsFor(*range, choice.taxMode, outFile)) : TOutcomeCode::Failed;
    CloseDataSet();
    return {true, outcome};
}

std::optional<TInspection> TExportSession::InspectDataSet(const std::string& workingPath, const TExportChoice& choice,
                                                          int changeFactor) {
    if (!OpenDataSet(workingPath)) return std::nullopt;
    std::optional<TInspection> inspection;
    if (const std::optional<TPeriodRange> range = RangeOf(choice))
        inspection = Inspect(ConditionsFor(*range, choice.taxMode, {}), changeFactor);
    CloseDataSet();
    return inspection;
}

TDataSetExport TExportSession::InspectAndExportDataSet(const std::string& workingPath, const TExportChoice& choice,
                                                       const std::string& outFile, int changeFactor,
                                                       std::optional<TInspection>& inspection) {
    inspection.reset();
    if (!OpenDataSet(workingPath)) return {};
    TOutcomeCode outcome = TOutcomeCode::Failed;
    if (const std::optional<TPeriodRange> range = RangeOf(choice)) {
        // The inspection writes nothing. The export follows only when it succeeded, and with an
        // empty outFile the data set counts as Created without any file.
        inspection = Inspect(ConditionsFor(*range, choice.taxMode, {}), changeFactor);
        if (inspection)
            outcome = outFile.empty() ? TOutcomeCode::Created : Export(ConditionsFor(*range, choice.taxMode, outFile));
    }
    CloseDataSet();
    return {true, outcome};
}

std::optional<TPeriodRange> TExportSession::RangeOf(const TExportChoice& choice) {
    try {
        // Only EPeriodError is caught and shown; any other exception goes to the caller.
        return ResolvePeriodRange(choice.from, choice.to, OpenInfo());
    } catch (const EPeriodError& e) {
        Fail(e.what());
        return std::nullopt;
    }
}

// Before an export object exists, an empty string is returned.
std::string TExportSession::RememberedExportFile() const { return exporter_ ? exporter_->ExportFileName() : std::string(); }

void TExportSession::KeepRememberedTarget() {
    if (!exporter_) return;
    exporter_->RememberTarget(startClientName_, startExportFile_);
}

void TExportSession::ReleaseCompany() {
    // Without a connected company or a data module there is nothing to release.
    if (!companyConnected_ || !dm_) return;
    const TConnectionSettings& cs = ctx_.Connection;
    try {
        // When the company connection has dropped, it is made again so the data set can still be
        // marked free. companyConnected_ is cleared even when this fails.
        if (!dm_->IBDatabaseDAT.Connected()) ConnectCompany(ctx_, cs.ServerName, cs.SelectedDataPath);
        ReleaseDataSet(ctx_, cs.SelectedDataPath);
    } catch (const std::exception& e) {
        Fail(e.what());
        dm_->IBDatabaseDAT.ForceClose();
    }
    companyConnected_ = false;
}

void TExportSession::Release(const TProgressView& progress) {
    PhaseBegins("release");
    ReleaseCompany();
    // A session started beside another only disconnects. It never deletes a logon row or returns
    // shared data here.
    if (beside_ && dm_) {
        // The logon row belongs to the session that logged on.
        try {
            dm_->IBDatabaseDEF.Disconnect();
        } catch (const std::exception&) {
            dm_->IBDatabaseDEF.ForceClose();
        }
        return;
    }
    if (!loggedOn_ || !dm_) return;
    // loggedOn_ is cleared before the work, so a second call, such as the one from the destructor,
    // does nothing even if this one failed.
    loggedOn_ = false;
    TConnectionSettings& cs = ctx_.Connection;
    try {
        // The system database is reconnected if needed, because deleting the logon row needs it.
        if (!dm_->IBDatabaseDEF.Connected()) dm_->fnAccDefConnected(cs.ServerName, true);
        dm_->DeleteLogonInfo();
        // The logon row is deleted and the shared data returned while still connected; only then
        // does the session disconnect.
        AutoReturnSharedData(ctx_, ctx_.Selected.SharedAutoMode != 0, progress);
        dm_->IBDatabaseDEF.Disconnect();
    } catch (const std::exception& e) {
        Fail(e.what());
        dm_->IBDatabaseDEF.ForceClose();
    }
}

}  // namespace rendo
