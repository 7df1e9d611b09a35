/*
 * Runs the wizard's steps without a window, with each problem reported through the message boxes.
 * StartUp takes the single-instance lock, reads the application information, builds the export
 * object, checks the product version and creates the folders and dm_. LogOn connects to the system
 * database, ReadDataList lists the data sets, and ExportDataSet opens one data set, fills the
 * export object's conditions, runs the export and releases the data set again. The flags loggedOn_
 * and companyConnected_ record what is open, so Release and ReleaseCompany undo only that and can
 * be called again, as the destructor does.
 */
#include "ExportSession.h"

#include <filesystem>
#include <system_error>

#include "AppInfo.h"
#include "ClientSettings.h"
#include "CompareVersion.h"
#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataModuleEngine.h"
#include "LogonOk.h"
#include "MessageBox.h"
#include "OpenSelectedData.h"
#include "PeriodRange.h"
#include "RunExport.h"
#include "SelectedData.h"
#include "SelectionLinks.h"
#include "SelectionStateCheck.h"
#include "SharedDataAuto.h"
#include "SharedSettings.h"
#include "SingleInstance.h"
#include "TDataSentakuListCtl.h"
#include "TUtiwakesyoDataExport.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

// Replaces SharedSettings().ApplicationName once StartUp has succeeded, and is the application
// name of every logon entry.
const char* const kApplicationName = "ロメダ連動コンポーネント";

// Every failure here is an error box with the default buttons.
void Fail(const std::string& text) { ShowMessage(MsgKind::Error, text); }

}  // namespace

TExportSession::TExportSession(std::string programFile) : programFile_(std::move(programFile)) {}

TExportSession::~TExportSession() {
    // Release runs while the export object and dm_ still exist, because it needs both.
    Release();
    // The export object writes the target settings back when it is freed, like the wizard's.
    exporter_.reset();
    // dm_ is set only in StartUp, directly before InstallSelectionLinks, so a set dm_ means there
    // are links to remove.
    if (dm_) RemoveSelectionLinks();
}

bool TExportSession::StartUp() {
    try {
        mutex_ = CheckSingleInstance();
    } catch (const std::exception& e) {
        Fail(e.what());
        return false;
    }
    // An empty result ends start-up without a message of its own.
    if (!mutex_) return false;

    // ReadAppInfo returns 1 on success; 0 and -1 each pick their own message, and any other value
    // picks the third.
    const int read = ReadAppInfo(programFile_, AppInfo());
    if (read != 1) {
        Fail(read == 0    ? "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\rアプリケーションを強制終了します。"
             : read == -1 ? "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\rアプリケーションを強制終了します。"
                          : "アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。\rアプリケーションを強制終了します。");
        return false;
    }
    // Done before initFailed is built, which reads ApplicationName as copied from the application
    // information, before kApplicationName replaces it.
    CopyAppInfoToSharedSettings(AppInfo(), SharedSettings());

    const std::string initFailed = "アプリケーションの初期化に失敗しました。\r" + SharedSettings().ApplicationName + "を終了します。";
    try {
        exporter_ = std::make_unique<TUtiwakesyoDataExport>(programFile_, "", 0, AppInfo());
    } catch (const std::exception& e) {
        Fail(std::string("起動情報の初期化に失敗しました。アプリケーションを強制終了します。\r") + e.what());
        return false;
    }
    // An export object with an empty TargetProductName counts as a failed initialisation.
    if (exporter_->TargetProductName.empty()) {
        Fail("起動情報の初期化に失敗しました。アプリケーションを強制終了します。");
        return false;
    }
    if (!CompareVersion(exporter_->ProgramVer, exporter_->MinimumVersion)) {
        // Falls back to a fixed product title when the application information has none.
        const std::string title = AppInfo().Zaimu.AppTitle.empty() ? "テッサー財務" : AppInfo().Zaimu.AppTitle;
        Fail("このアプリケーションはインストールされている「" + title + "」のバージョンに対応していません。\rバージョン:" +
             exporter_->MinimumVersion + "以降をインストールしてください。\r\rアプリケーションを強制終了します。");
        return false;
    }
    // Kept for KeepRememberedTarget, because ExportDataSet overwrites both fields.
    startClientName_ = exporter_->ClientName;
    startExportFile_ = exporter_->ExportFileName;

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
    InstallSelectionLinks();
    SharedSettings().ApplicationName = kApplicationName;
    return true;
}

bool TExportSession::LogOn(const std::string& operatorCode, const std::string& password, const std::string& server) {
    TConnectionSettings& cs = ConnectionSettings();
    // Connection kind 0 is data on this computer and 1 is a server.
    const int kind = server.empty() ? 0 : 1;
    if (kind == 1) {
        // As if the operator had entered the server in the logon's server settings: the logon
        // reads the connection of its kind from the client settings file, where it stays.
        cs.DataPlaceMode = 1;
        ReadClientSettings(1);
        // The client settings file is rewritten only when the server differs, and a failed save
        // ends the logon.
        if (cs.ServerName != server) {
            cs.ServerName = server;
            try {
                SaveClientSettings();
            } catch (const std::exception& e) {
                Fail(e.what());
                return false;
            }
        }
    }
    TLogonEntry entry;
    entry.ConnectionKind = kind;
    entry.OperatorCodeText = operatorCode;
    entry.Password = password;
    entry.ApplicationName = kApplicationName;
    if (LogonOk(entry).Result != TLogonResult::LoggedOn) {
        // loggedOn_ is still false here, so a later Release does not try to remove a logon row.
        dm_->IBDatabaseDEF.ForceClose();
        return false;
    }
    // Set before fnGetSysDef so that Release, on its failure, removes the logon info and
    // disconnects.
    loggedOn_ = true;
    if (!dm_->fnGetSysDef()) {
        Release();
        return false;
    }
    dm_->LoadGengo();
    // The operator's last data folder is the wizard's starting point; a batch names its data sets.
    cs.SelectedDataPath.clear();
    return true;
}

bool TExportSession::ReadDataList(std::vector<TExportCandidate>& out) {
    TDataSentakuListCtl list;
    // On failure, `out` is left as it was.
    if (!list.Execute(1)) return false;
    out.clear();
    for (const TDataSentakuRec& main : list.Rows) {
        // A main row with empty EntText is skipped together with all of its children.
        if (main.Row.EntText.empty()) continue;
        out.push_back({main.Row, std::to_string(main.Row.Rec)});
        for (const TDataListRec& child : main.Children)
            if (!child.EntText.empty())
                out.push_back({child, std::to_string(child.Rec) + "-" + std::to_string(child.RowNo)});
    }
    return true;
}

// The cleanup after every attempt that got as far as taking the shared data, the successful ones
// included (see the end of ExportDataSet).
TExportEnd TExportSession::Refuse() {
    ReleaseCompany();
    AutoReturnSharedData(SelectedData().SharedAutoMode != 0);
    ConnectionSettings().SelectedDataPath.clear();
    return TExportEnd::Refused;
}

TExportEnd TExportSession::ExportDataSet(const std::string& workingPath, const TExportOptions& options,
                                         const std::string& outFile) {
    TConnectionSettings& cs = ConnectionSettings();
    TSelectedData& selected = SelectedData();
    // Drops any company still connected from an earlier data set before the marks are reset.
    ReleaseCompany();
    selected.DataDamagedMark = 0;
    selected.DataVersionText.clear();

    // What the data selection accepts, then what the wizard does with the choice.
    if (CheckDataSelectable(workingPath) != TSelectState::Selectable) return TExportEnd::Refused;
    TDataSentakuListCtl list;
    std::string sharePath;
    int32_t kyoyuLock = 0, netDrive = 0;
    if (!list.ConvLocalPathToSharePath(workingPath, sharePath, kyoyuLock, netDrive)) {
        ShowMessage(MsgKind::Confirmation, "共有データパスの変換に失敗しました。\rデータ選択画面を開き、選択しなおしますか？\r",
                    {MsgButton::Ok, MsgButton::Cancel});
        // Nothing was taken or opened yet, so no Refuse cleanup is needed.
        return TExportEnd::Refused;
    }
    cs.SelectedDataPath = workingPath;
    selected.SelectedListPath = sharePath;
    if (AutoTakeSharedData(selected.SharedAutoMode != 0) != 1) return Refuse();
    bool connected = false;
    const TOpenResult opened = OpenSelectedData(exporter_->MinimumVersion, connected);
    // Recorded even when opening failed, so that Refuse disconnects whatever was connected.
    companyConnected_ = connected;
    if (opened != TOpenResult::Opened) return Refuse();

    // The wizard's confirmation of the data set, then its summary's conditions.
    const TACCINF& a = selected.AccInf;
    TUtiwakesyoDataExport& ex = *exporter_;
    ex.SelectedDataKey = workingPath;
    ex.ClientName = a.SHOUGOU;
    ex.FiscalYear = a.NENDO;
    ex.PeriodStart = a.KISHU;
    ex.PeriodEnd = a.KIMATU;
    ex.ClosingDay = a.SIME;
    ex.StartPeriod = a.StartCell;
    ex.EndPeriod = a.EndCell;
    ex.LastPeriod = a.EndCell;
    ex.TaxMode = a.TAXDEFUH;
    ex.SimplifiedTaxation = a.TAXKANNI;
    ex.BusinessCategory = a.TAXJIGYOU;
    ex.AccumulationMethod = 0;
    ex.DataKind = a.DATATYPE;
    ex.CodeKind = a.CODETYPE;
    // IncomeKind is 0 unless DATATYPE is 2; then CODETYPE 2 gives 3, CODETYPE 4 gives 4, and any
    // other gives 1.
    ex.IncomeKind = a.DATATYPE != 2 ? 0 : a.CODETYPE == 2 ? 3 : a.CODETYPE == 4 ? 4 : 1;

    TPeriodRange range;
    try {
        range = ResolvePeriodRange(options.from, options.to, a);
    } catch (const EPeriodError& e) {
        Fail(e.what());
        Refuse();
        // A bad range counts as Failed, not Refused, although the data set is released the same
        // way.
        return TExportEnd::Failed;
    }
    ex.StartPeriod = range.startCell;
    ex.EndPeriod = range.endCell;
    // Only the start and end follow the options; LastPeriod stays the data set's own end cell.
    ex.LastPeriod = a.EndCell;
    // The tax option starts as the data set keeps its books: 1 excluding tax, anything else including.
    ex.TaxMode = options.taxMode ? *options.taxMode : (a.TAXDEFUH == 1 ? 1 : 0);
    ex.ExportFileName = outFile;

    int result = kExportFailed;
    {
        // The engine lives only for RunExport, and Engine is cleared before it is destroyed so the
        // export object never keeps its address.
        TDataModuleEngine engine(*dm_);
        ex.Engine = &engine;
        result = RunExport(ex);
        ex.Engine = nullptr;
    }
    // ReportExportResult's 0 maps to Created, 1 to Stopped and anything else to Failed.
    const int outcome = ReportExportResult(result, true);
    Refuse();
    return outcome == 0 ? TExportEnd::Created : outcome == 1 ? TExportEnd::Stopped : TExportEnd::Failed;
}

// Empty when StartUp ended before the export object was built.
std::string TExportSession::RememberedExportFile() const { return exporter_ ? exporter_->ExportFileName : std::string(); }

void TExportSession::KeepRememberedTarget() {
    if (!exporter_) return;
    // These are the values the export object writes back to the target settings when it is freed.
    exporter_->ClientName = startClientName_;
    exporter_->ExportFileName = startExportFile_;
}

void TExportSession::ReleaseCompany() {
    if (!companyConnected_ || !dm_) return;
    const TConnectionSettings& cs = ConnectionSettings();
    try {
        // The company database is reconnected if needed, so that AccDatDisconnect can do its work.
        if (!dm_->IBDatabaseDAT.Connected()) dm_->fnAccDatConnected(cs.ServerName, cs.SelectedDataPath, false);
        dm_->AccDatDisconnect(cs.SelectedDataPath, true, false);
    } catch (const std::exception& e) {
        Fail(e.what());
        dm_->IBDatabaseDAT.ForceClose();
    }
    // Cleared even after an error, so a second call does nothing.
    companyConnected_ = false;
}

void TExportSession::Release() {
    ReleaseCompany();
    if (!loggedOn_ || !dm_) return;
    // Cleared before the work, so an error part-way is not repeated by a later call.
    loggedOn_ = false;
    TConnectionSettings& cs = ConnectionSettings();
    try {
        // The system database is reconnected if needed, so the logon info can be deleted.
        if (!dm_->IBDatabaseDEF.Connected()) dm_->fnAccDefConnected(cs.ServerName, true);
        dm_->DeleteLogonInfo();
        AutoReturnSharedData(SelectedData().SharedAutoMode != 0);
        dm_->IBDatabaseDEF.Disconnect();
    } catch (const std::exception& e) {
        Fail(e.what());
        dm_->IBDatabaseDEF.ForceClose();
    }
}

}  // namespace rendo
