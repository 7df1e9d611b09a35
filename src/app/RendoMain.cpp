// romeda-rendo: for now the road up to the data selection (logon, then the data selection); the
// wizard's own window follows. Prints the chosen data folder.
#include <QApplication>
#include <iostream>
#include <memory>
#include <optional>

#include "AppInfo.h"
#include "ConnectionSettings.h"
#include "DataCheck.h"
#include "DataModule.h"
#include "DataSetUse.h"
#include "DataSelectionScreen.h"
#include "FrameHooks.h"
#include "MessageBox.h"
#include "OutcomeCode.h"
#include "ProcessStarter.h"
#include "QtMessageBoxes.h"
#include "SharedSettings.h"
#include "SingleInstance.h"
#include "SpecialFolders.h"
#include "TAppIniCreateBox.h"
#include "TLogonBox.h"
#include "WorkFolders.h"

using namespace rendo;

namespace {

// Used as the Qt application name and, once StartUp has succeeded, as the application name in the
// shared settings.
constexpr const char* kApplicationName = "ロメダ連動コンポーネント";

//! The start-up below the windows; false after its failure box.
bool StartUp(const std::string& programFile) {
    // The application information is read and copied into the shared settings before the folders
    // are set up from the program file. Any result other than 1 stops start-up: 0 and -1 get their
    // own text, and every other value, such as -10, gets the general one.
    const int read = ReadAppInfo(programFile, AppInfo());
    if (read != 1) {
        ShowMessage(MsgKind::Error,
                    read == 0    ? "アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\rアプリケーションを強制終了します。"
                    : read == -1 ? "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。\rアプリケーションを強制終了します。"
                                 : "アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。\rアプリケーションを強制終了します。");
        return false;
    }
    CopyAppInfoToSharedSettings(AppInfo(), SharedSettings());
    // A folder error carries its own message. Any other exception gets a general prefix naming the
    // application, followed by its text. Both boxes offer only a Yes button.
    try {
        InitFolders(programFile);
    } catch (const EInitFoldersError& e) {
        ShowMessage(MsgKind::Error, e.what(), {MsgButton::Yes});
        return false;
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, "アプリケーションの初期化に失敗しました。\r" + SharedSettings().ApplicationName +
                                        "を終了します。\r" + e.what(), {MsgButton::Yes});
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationName);
    QtMessageBoxes windows;
    ScopedMessageBoxes boxes(windows);

    // The optional lives for the whole of main, so the single-instance lock stays taken until the
    // program returns. A throw and an empty result both end with Failed.
    std::optional<NamedMutex> mutex;
    try {
        mutex = CheckSingleInstance();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
        return static_cast<int>(TOutcomeCode::Failed);
    }
    if (!mutex) return static_cast<int>(TOutcomeCode::Failed);
    const std::string programFile = ProgramFilePath();
    if (!StartUp(programFile)) return static_cast<int>(TOutcomeCode::Failed);
    auto dm = std::make_unique<TDM>();
    // The hooks are installed only after start-up has succeeded. The host query answers 0 to every
    // request.
    FrameHooks().DataCheck = CheckDataSet;
    FrameHooks().HostQuery = [](int, const std::string&) { return 0; };
    FrameHooks().StartProcess = StartProcessScreen;
    RegisterDataSelectionScreen();
    SharedSettings().ApplicationName = kApplicationName;

    TOutcomeCode outcome = TOutcomeCode::Failed;
    TLogonBox logon(nullptr, [](QWidget* owner) {
        TAppIniCreateBox settings(owner);
        settings.exec();
    });
    // The outcome stays Failed when the logon is not accepted or the system definition cannot be
    // read. Otherwise the data selection gets its parameters as \r-separated key=value lines, and
    // 1 means a data set was chosen.
    if (logon.exec() == QDialog::Accepted && dm->fnGetSysDef()) {
        dm->LoadGengo();
        const int chosen = FrameHooks().StartProcess(kDataSelectionScreen, 1,
                                                     "SyoriType=3\rJyokenSet=1\rDataType=-13\rCodeType=0\rDataVerMajor=9");
        if (chosen == 1) std::cout << ConnectionSettings().SelectedDataPath << std::endl;
        outcome = chosen == 1 ? TOutcomeCode::Created : TOutcomeCode::Cancelled;
        dm->DeleteLogonInfo();
    }
    // This clean-up runs on every path past start-up. A connected company database releases the
    // selected data set and the system database is force-closed. The hooks are reset to their
    // defaults before the data module is destroyed at return.
    if (dm->IBDatabaseDAT.Connected()) ReleaseDataSet(ConnectionSettings().SelectedDataPath);
    if (dm->IBDatabaseDEF.Connected()) dm->IBDatabaseDEF.ForceClose();
    FrameHooks() = TFrameHooks{};
    return static_cast<int>(outcome);
}
