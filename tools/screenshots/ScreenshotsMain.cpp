// rendo-screenshots OUTDIR: renders every window of the selection road on a fresh sample
// installation and saves each as a PNG. scripts/screenshots runs it on a virtual X server.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "AppInfo.h"
#include "TxAnimeProgressDialog.h"
#include "ConnectionSettings.h"
#include "DataListConditions.h"
#include "DataModule.h"
#include "LogonOk.h"
#include "QtMessageBoxes.h"
#include "SampleEnvironment.h"
#include "SampleInstallation.h"
#include "SelectedData.h"
#include "SharedSettings.h"
#include "TAppIniCreateBox.h"
#include "TComputerBrowser.h"
#include "TDataInfomation.h"
#include "TDataPlaceManBox.h"
#include "TDataSentakuBox.h"
#include "TDataSyosaiInfoBox.h"
#include "TLogonBox.h"
#include "WorkFolders.h"

using namespace rendo;
namespace fs = std::filesystem;

namespace {

// Holds the absolute output folder; main sets it before the first Save, and every PNG path is
// built from it.
fs::path outDir;

// Processes pending events first so the text and selection changes made just before the call are
// drawn before grab() copies the widget; a failed write throws, which main turns into exit status
// 1, and each saved path is printed on stdout.
void Save(QWidget& w, const std::string& name) {
    QApplication::processEvents();
    const fs::path file = outDir / (name + ".png");
    if (!w.grab().save(QString::fromStdString(file.string()))) throw std::runtime_error("cannot write " + file.string());
    std::cout << file.string() << std::endl;
}

//! Saves the next modal window (a box shown with exec()) and closes it.
void SaveModal(const std::string& name) {
    // Must be armed before the exec()-style call, because that call blocks; the 20 ms timer then
    // ticks inside the modal's own event loop.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name] {
        QWidget* modal = QApplication::activeModalWidget();
        // No modal box is up yet, so keep polling until the next tick.
        if (!modal || !modal->isVisible()) return;
        // Stopping before saving keeps a later tick from capturing the same box twice, and
        // deleteLater frees the timer once control is back in the event loop.
        timer->stop();
        timer->deleteLater();
        Save(*modal, name);
        // Closing the box lets the blocked exec()-style call in main return.
        modal->close();
    });
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, kept apart from the 1 used for failures while rendering.
    if (argc != 2) {
        std::cerr << "usage: rendo-screenshots OUTDIR\n";
        return 2;
    }
    // The pictures show the windows as a desktop does: scripts/screenshots runs this on an X
    // server with the machine's default fonts. Without a display it still draws, offscreen.
    if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("ロメダ連動コンポーネント"));
    // A relative OUTDIR is resolved against the current directory.
    outDir = fs::absolute(argv[1]);
    fs::create_directories(outDir);
    QtMessageBoxes windows;
    ScopedMessageBoxes scoped(windows);

    // The program file is looked for beside this executable, and its folder is given to the sample
    // installation and to ReadAppInfo.
    const fs::path programFile = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "romeda-rendo";
    // The process id keeps runs started at the same time from sharing a folder; the folder is
    // removed at the end on success and on failure alike.
    const fs::path root = fs::temp_directory_path() / ("rendo-screenshots-" + std::to_string(::getpid()));
    int status = 0;
    try {
        TSampleInstallationOptions options;
        options.root = root.string();
        options.seed = 5;
        options.programDir = programFile.parent_path().string();
        options.operatorPassword = "screenshot-Pass1";
        ApplySampleEnvironment(CreateSampleInstallation(options).envFile);
        // Any result other than 1 is treated as a missing AppInfo.ini.
        if (ReadAppInfo(programFile.string(), AppInfo()) != 1) throw std::runtime_error("AppInfo.ini not found");
        TSessionContext ctx;
        CopyAppInfoToSharedSettings(AppInfo(), ctx.Shared);
        ctx.Shared.ApplicationName = "ロメダ連動コンポーネント";
        InitFolders(programFile.string(), ctx.Connection, ctx.Shared);
        TDM dm(ctx);

        {
            // The logon box only gets typed-in values for the picture and is never submitted; the
            // real logon happens through LogonOk below.
            TLogonBox logon(nullptr, ctx, {});
            logon.show();
            logon.CodeEdit()->setText("11");
            logon.PasswordEdit()->setText("screenshot");
            Save(logon, "logon");
        }
        {
            // Mode 1 is set for the server settings box only and set back to 0, so the windows
            // after it see mode 0.
            ctx.Connection.DataPlaceMode = 1;
            TAppIniCreateBox settings(nullptr, ctx);
            settings.show();
            settings.ComputerName()->setText("fileserver");
            Save(settings, "server-settings");
            TComputerBrowser browser(nullptr, {"fileserver", "accounts", "localhost"});
            browser.show();
            Save(browser, "computer-browser");
            ctx.Connection.DataPlaceMode = 0;
        }
        TLogonEntry entry;
        entry.OperatorCodeText = std::to_string(kSampleFullOperator);
        // The password must be the one the sample installation was created with, or LogonOk fails
        // and the run stops.
        entry.Password = options.operatorPassword;
        if (LogonOk(ctx, entry).Result != TLogonResult::LoggedOn) throw std::runtime_error("logon failed");
        dm.fnGetSysDef();
        {
            const TDataSelectionParams params = ParseDataSelectionParams(
                {"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0", "DataVerMajor=9", "FormStyle=2"});
            TDataSentakuBox selection(nullptr, ctx, params);
            selection.LoadList();
            selection.show();
            // Row 0, column 2 is made current so the picture shows a selected row.
            selection.Grid()->setCurrentCell(0, 2);
            Save(selection, "data-selection");

            TDataSyosaiInfoBox details(&selection, ctx, {ctx.Connection.SelectedDataPath, "サンプル商事", 0, false});
            details.show();
            Save(details, "data-details");

            TxAnimeProgressDialog busy("更新中", "データリスト（3行目）の更新中…", true);
            busy.Open(&selection);
            Save(*busy.Form(), "list-refresh");
            busy.Close();
        }
        {
            // The data places are the server's: the host 127.0.0.1 attaches to this computer's
            // databases through the server's road.
            ctx.Connection.DataPlaceMode = 1;
            ctx.Connection.ServerName = "127.0.0.1";
            TDataPlaceManBox places(nullptr, ctx);
            places.LoadPlaces();
            places.show();
            // Place 1 is selected before the capture, then mode and server name are reset for the
            // boxes that follow.
            places.SelectPlace(1);
            Save(places, "data-places");
            ctx.Connection.DataPlaceMode = 0;
            ctx.Connection.ServerName.clear();
        }
        // Armed before ShowFacts because the box blocks until the timer has saved and closed it.
        SaveModal("data-state");
        MessageBoxes().ShowFacts(MsgKind::Warning, "選択データの状態",
                                 {{"【データフォルダ】", ctx.Connection.SelectedDataPath},
                                  {"【オペレータ】", "12"},
                                  {"【オペレータ名】", "担当者"}},
                                 "このデータは、使用中のため処理が行えません。\r"
                                 "前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。");
        SaveModal("message-box");
        ShowMessage(MsgKind::Confirmation, "データリストの更新をおこないます。\rよろしいですか？",
                    {MsgButton::Yes, MsgButton::No});
        // Logon info is removed and the database is closed before the temporary installation
        // folder is deleted.
        dm.DeleteLogonInfo();
        dm.IBDatabaseDEF.ForceClose();
    } catch (const std::exception& e) {
        std::cerr << "rendo-screenshots: " << e.what() << std::endl;
        status = 1;
    }
    // The error_code overload keeps a failed cleanup from throwing and changing the exit status.
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}
