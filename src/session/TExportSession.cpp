#include "TExportSession.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "AppInfo.h"
#include "CompareVersion.h"
#include "ConnectionSettings.h"
#include "DataCheck.h"
#include "DataModule.h"
#include "DataModuleEngine.h"
#include "DataSetUse.h"
#include "EDataExportError.h"
#include "FrameHooks.h"
#include "LogonOk.h"
#include "MessageBox.h"
#include "OpenSelectedData.h"
#include "PeriodChoice.h"
#include "PhaseTimes.h"
#include "RunExport.h"
#include "SelectedData.h"
#include "SelectionStateCheck.h"
#include "SharedDataAuto.h"
#include "SharedSettings.h"
#include "SystemDatabaseRest.h"
#include "TDataSentakuListCtl.h"
#include "TUtiwakesyoDataExport.h"
#include "Wipe.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

const char* const kApplicationName = "ロメダ連動コンポーネント";

void Fail(const std::string& text) { ShowMessage(MsgKind::Error, text); }

std::atomic<bool> g_restSystemDatabase{false};

}  // namespace

void TExportSession::RestSystemDatabaseWhileReading(bool on) { g_restSystemDatabase = on; }

TExportSession::TExportSession(std::string programFile) : programFile_(std::move(programFile)) {}

TExportSession::~TExportSession() {
    Release();
    PhaseBegins("exit");
    // The export object writes the target settings back when it is freed, like the wizard's.
    exporter_.reset();
    if (dataCheckInstalled_) FrameHooks().DataCheck = nullptr;
}

bool TExportSession::StartUp() { return CreateExportObject("", 0) && Initialise(); }

bool TExportSession::CreateExportObject(const std::string& exportFile, int32_t callerValue) {
    const int read = ReadAppInfo(programFile_, AppInfo());
    if (read != 1) {
        Fail(read == 0    ? "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\rアプリケーションを強制終了します。"
             : read == -1 ? "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\rアプリケーションを強制終了します。"
                          : "アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。\rアプリケーションを強制終了します。");
        return false;
    }
    CopyAppInfoToSharedSettings(AppInfo(), SharedSettings());

    try {
        exporter_ = std::make_unique<TUtiwakesyoDataExport>(programFile_, exportFile, callerValue, AppInfo());
    } catch (const std::exception& e) {
        Fail(std::string("起動情報の初期化に失敗しました。アプリケーションを強制終了します。\r") + e.what());
        return false;
    }
    if (exporter_->TargetProductName.empty()) {
        Fail("起動情報の初期化に失敗しました。アプリケーションを強制終了します。");
        return false;
    }
    if (!CompareVersion(exporter_->ProgramVer, exporter_->MinimumVersion)) {
        const std::string title = AppInfo().Zaimu.AppTitle.empty() ? "テッサー財務" : AppInfo().Zaimu.AppTitle;
        Fail("このアプリケーションはインストールされている「" + title + "」のバージョンに対応していません。\rバージョン:" +
             exporter_->MinimumVersion + "以降をインストールしてください。\r\rアプリケーションを強制終了します。");
        return false;
    }
    startClientName_ = exporter_->ClientName;
    startExportFile_ = exporter_->ExportFileName;
    return true;
}

bool TExportSession::Initialise() {
    const std::string name = SharedSettings().ApplicationName.empty() ? kApplicationName : SharedSettings().ApplicationName;
    const std::string initFailed = "アプリケーションの初期化に失敗しました。\r" + name + "を終了します。";
    try {
        InitFolders(programFile_);
        dm_ = std::make_unique<TDM>();
    } catch (const EInitFoldersError& e) {
        ShowMessage(MsgKind::Error, e.what(), {MsgButton::Yes});
        return false;
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, initFailed + "\r" + e.what(), {MsgButton::Yes});
        return false;
    }
    // The shared frame's data check: a failed connection and a returned shared data set are checked.
    FrameHooks().DataCheck = CheckDataSet;
    dataCheckInstalled_ = true;
    SharedSettings().ApplicationName = kApplicationName;
    return true;
}

bool TExportSession::LogOn(const std::string& operatorCode, const std::string& password, const std::string& server) {
    PhaseBegins("logon");
    const int kind = server.empty() ? 0 : 1;
    TLogonEntry entry;
    entry.ConnectionKind = kind;
    // As if the operator had entered the server in the logon's server settings; the client settings
    // file keeps it once the logon through it succeeded, and a server that failed leaves the one
    // that worked before in place.
    entry.ServerName = server;
    entry.OperatorCodeText = operatorCode;
    entry.Password = password;
    entry.ApplicationName = kApplicationName;
    const TLogonResult result = LogonOk(entry).Result;
    WipeText(entry.Password);
    if (result != TLogonResult::LoggedOn) {
        AbandonLogon();
        return false;
    }
    if (!AcceptLogon()) return false;
    // The operator's last data folder is the wizard's starting point; a batch names its data sets.
    ConnectionSettings().SelectedDataPath.clear();
    return true;
}

bool TExportSession::AcceptLogon() {
    loggedOn_ = true;
    if (!dm_->fnGetSysDef()) {
        Release();
        return false;
    }
    dm_->LoadGengo();
    return true;
}

void TExportSession::AbandonLogon() {
    if (dm_) dm_->IBDatabaseDEF.ForceClose();
}

bool TExportSession::StartBeside(const TExportSession& logon) {
    try {
        exporter_ = std::make_unique<TUtiwakesyoDataExport>(programFile_, "", 0, AppInfo());
    } catch (const std::exception& e) {
        Fail(std::string("起動情報の初期化に失敗しました。\r") + e.what());
        return false;
    }
    // The session that logged on keeps the target settings; a second writer could undo its changes.
    exporter_->LeaveTargetSettings();
    dm_ = std::make_unique<TDM>(TDM::Scope::Thread);
    dm_->TakeOperatorSettings(*logon.dm_);
    beside_ = true;
    return dm_->fnAccDefConnected(ConnectionSettings().ServerName, true);
}

bool TExportSession::ReadDataList(std::vector<TExportCandidate>& out) {
    PhaseBegins("data-list");
    TDataSentakuListCtl list;
    if (!list.Execute(1)) return false;
    out.clear();
    const std::string& generation = exporter_->GenerationNumberText;
    for (const TDataSentakuRec& main : list.Rows) {
        if (main.Row.EntText.empty()) continue;
        out.push_back({main.Row, std::to_string(main.Row.Rec), NotListed(main.Row, generation)});
        for (const TDataListRec& child : main.Children)
            if (!child.EntText.empty())
                out.push_back({child, std::to_string(child.Rec) + "-" + std::to_string(child.RowNo), NotListed(child, generation)});
    }
    return true;
}

bool TExportSession::OpenDataSet(const std::string& workingPath) {
    TSelectedData& selected = SelectedData();
    CloseDataSet();
    PhaseBegins("open");
    selected.DataDamagedMark = 0;
    selected.DataVersionText.clear();

    // What the data selection accepts, then what the wizard does with the choice.
    if (CheckDataSelectable(workingPath) != TSelectState::Selectable) return false;
    ConnectionSettings().SelectedDataPath = workingPath;
    if (OpenChosenDataSet() != TOpenResult::Opened) {
        CloseDataSet();
        return false;
    }
    return true;
}

TOpenResult TExportSession::OpenChosenDataSet(const TProgressView& progress) {
    TConnectionSettings& cs = ConnectionSettings();
    TSelectedData& selected = SelectedData();
    TDataSentakuListCtl list;
    std::string sharePath;
    int32_t kyoyuLock = 0, netDrive = 0;
    if (!list.ConvLocalPathToSharePath(cs.SelectedDataPath, sharePath, kyoyuLock, netDrive)) {
        if (ShowMessage(MsgKind::Confirmation, "共有データパスの変換に失敗しました。\rデータ選択画面を開き、選択しなおしますか？\r",
                        {MsgButton::Ok, MsgButton::Cancel}) == MsgButton::Ok)
            return TOpenResult::ChooseAgain;
        cs.SelectedDataPath.clear();
        return TOpenResult::Cancelled;
    }
    selected.SelectedListPath = sharePath;
    if (AutoTakeSharedData(selected.SharedAutoMode != 0, progress) != 1) return TOpenResult::ChooseAgain;
    TOpenResult opened;
    {
        TProgressScope busy(progress, "接続中", "会計データに接続中です…");
        bool connected = false;
        opened = OpenSelectedData(exporter_->MinimumVersion, connected);
        companyConnected_ = connected;
    }
    if (opened == TOpenResult::ChooseAgain) AutoReturnSharedData(selected.SharedAutoMode != 0, progress);
    return opened;
}

void TExportSession::GiveUpDataSet(const TProgressView& progress) {
    if (!companyConnected_) return;
    ReleaseCompany();
    AutoReturnSharedData(SelectedData().SharedAutoMode != 0, progress);
}

const TACCINF& TExportSession::OpenInfo() const { return SelectedData().AccInf; }

TExportConditions TExportSession::ConditionsFor(TPeriodRange range, std::optional<TTaxMode> taxMode,
                                                const std::string& exportFile) const {
    const TACCINF& a = OpenInfo();
    return MakeExportConditions(a, ConnectionSettings().SelectedDataPath, range,
                                taxMode ? *taxMode : TaxModeOfDefault(a.TAXDEFUH), exportFile);
}

TOutcomeCode TExportSession::Export(const TExportConditions& conditions) {
    const TOutcomeCode outcome = Build(conditions);
    ReportExportResult(outcome, true);
    return outcome;
}

TOutcomeCode TExportSession::Build(const TExportConditions& conditions, const std::function<void()>& stopAnimation) {
    PhaseBegins("write");
    TUtiwakesyoDataExport& ex = *exporter_;
    TOutcomeCode outcome = TOutcomeCode::Failed;
    {
        TSystemDatabaseRest rest(*dm_, g_restSystemDatabase);
        TDataModuleEngine engine(*dm_, [&rest] { rest.Settle(); });
        ex.Engine = &engine;
        ex.DataRead = [&rest] { rest.Wake(); };
        outcome = RunExport(ex, conditions, stopAnimation);
        ex.DataRead = nullptr;
        ex.Engine = nullptr;
    }
    // Only a file that was written is offered again: a failed target would fail the next run too.
    if (outcome == TOutcomeCode::Created) {
        ex.ClientName = conditions.ClientName;
        ex.ExportFileName = conditions.ExportFile;
    }
    return outcome;
}

std::optional<TInspection> TExportSession::Inspect(const TExportConditions& conditions) {
    TUtiwakesyoDataExport& ex = *exporter_;
    TDataModuleEngine engine(*dm_);
    ex.Engine = &engine;
    std::optional<TInspection> inspection;
    try {
        const auto tables = ex.Calculate(conditions);
        inspection = TInspection{CollectFigures(tables->BalanceTable, tables->SortTable),
                                 CheckBooks(tables->BalanceTable, tables->SortTable, conditions.Range)};
    } catch (const EDataExportError& e) {
        Fail(std::string(e.what()) + "\r" + e.ErrorDetail() + "\r");
    } catch (const std::exception& e) {
        Fail(std::string(e.what()) + "\r");
    }
    ex.Engine = nullptr;
    return inspection;
}

void TExportSession::CloseDataSet() {
    PhaseBegins("release");
    ReleaseCompany();
    AutoReturnSharedData(SelectedData().SharedAutoMode != 0);
    ConnectionSettings().SelectedDataPath.clear();
}

TDataSetExport TExportSession::ExportDataSet(const std::string& workingPath, const TExportChoice& choice,
                                             const std::string& outFile) {
    if (!OpenDataSet(workingPath)) return {};
    const std::optional<TPeriodRange> range = RangeOf(choice);
    const TOutcomeCode outcome = range ? Export(ConditionsFor(*range, choice.taxMode, outFile)) : TOutcomeCode::Failed;
    CloseDataSet();
    return {true, outcome};
}

std::optional<TInspection> TExportSession::InspectDataSet(const std::string& workingPath, const TExportChoice& choice) {
    if (!OpenDataSet(workingPath)) return std::nullopt;
    std::optional<TInspection> inspection;
    if (const std::optional<TPeriodRange> range = RangeOf(choice))
        inspection = Inspect(ConditionsFor(*range, choice.taxMode, {}));
    CloseDataSet();
    return inspection;
}

std::optional<TPeriodRange> TExportSession::RangeOf(const TExportChoice& choice) {
    try {
        return ResolvePeriodRange(choice.from, choice.to, OpenInfo());
    } catch (const EPeriodError& e) {
        Fail(e.what());
        return std::nullopt;
    }
}

std::string TExportSession::RememberedExportFile() const { return exporter_ ? exporter_->ExportFileName : std::string(); }

void TExportSession::KeepRememberedTarget() {
    if (!exporter_) return;
    exporter_->ClientName = startClientName_;
    exporter_->ExportFileName = startExportFile_;
}

void TExportSession::ReleaseCompany() {
    if (!companyConnected_ || !dm_) return;
    const TConnectionSettings& cs = ConnectionSettings();
    try {
        if (!dm_->IBDatabaseDAT.Connected()) dm_->fnAccDatConnected(cs.ServerName, cs.SelectedDataPath);
        ReleaseDataSet(cs.SelectedDataPath);
    } catch (const std::exception& e) {
        Fail(e.what());
        dm_->IBDatabaseDAT.ForceClose();
    }
    companyConnected_ = false;
}

void TExportSession::Release(const TProgressView& progress) {
    PhaseBegins("release");
    ReleaseCompany();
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
    loggedOn_ = false;
    TConnectionSettings& cs = ConnectionSettings();
    try {
        if (!dm_->IBDatabaseDEF.Connected()) dm_->fnAccDefConnected(cs.ServerName, true);
        dm_->DeleteLogonInfo();
        AutoReturnSharedData(SelectedData().SharedAutoMode != 0, progress);
        dm_->IBDatabaseDEF.Disconnect();
    } catch (const std::exception& e) {
        Fail(e.what());
        dm_->IBDatabaseDEF.ForceClose();
    }
}

}  // namespace rendo
