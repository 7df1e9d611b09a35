/*
 * Wraps the data selection dialog and the data place manager as processing screens that are
 * started by name. The caller passes parameter lines through SetParams, then RunScreen opens the
 * dialog. When mode is not 1 the dialog is modeless and deletes itself on close; when mode is 1 it
 * runs modally. Both screens keep a reference to the session context captured at registration.
 */
#include "DataSelectionScreen.h"

#include <QApplication>
#include <memory>

#include "DataListConditions.h"
#include "MessageBox.h"
#include "ProcessScreen.h"
#include "DataPlaces.h"
#include "TDataPlaceManBox.h"
#include "TDataSentakuBox.h"

namespace rendo {
namespace {

class TDataSelectionScreen : public ProcessScreen {
public:
    explicit TDataSelectionScreen(TSessionContext& ctx) : ctx_(ctx) {}

    void SetParams(const std::vector<std::string>& lines) override {
        try {
            // A parse error is shown, and ready_ stays false so that RunScreen refuses to open.
            params_ = ParseDataSelectionParams(lines);
            // Only the plain selection is built; the other processing types have no window here.
            ready_ = params_.SyoriType == 3;
        } catch (const EDataSelectionParamError& e) {
            ctx_.Show(MsgKind::Error, e.what());
            ready_ = false;
        }
    }

    int RunScreen(int mode) override {
        // Only in modal mode, and only when the host supplies a query, any open processing window
        // besides the menu makes the screen refuse with -1.
        if (mode == 1 && ctx_.Frame.HostQuery && ctx_.Frame.HostQuery(kHostQueryOpenProcesses, {}) > 0) {
            ctx_.Show(MsgKind::Warning,
                      "メニュー以外の処理が開いています。\r全ての処理を閉じてから処理を実行してください。");
            return -1;
        }
        if (!ready_) {
            ctx_.Show(MsgKind::Error, "データ選択画面の初期化に失敗しました。\r処理を終了します。");
            return -1;
        }
        if (mode != 1) {
            // WA_DeleteOnClose gives the dialog's lifetime to Qt, so nothing here deletes it. The
            // screen returns 1 at once.
            auto* box = new TDataSentakuBox(QApplication::activeWindow(), ctx_, params_);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->LoadList();
            box->show();
            return 1;
        }
        TDataSentakuBox box(QApplication::activeWindow(), ctx_, params_);
        box.LoadList();
        // The result is the dialog's exec code: 1 after a choice through done(1), or
        // QDialog::Rejected after cancelling.
        return box.exec();
    }

private:
    TSessionContext& ctx_;
    TDataSelectionParams params_;
    // Set only by a successful parse with SyoriType 3. RunScreen checks it before anything opens.
    bool ready_ = false;
};

//! The data place manager, which "設定" of the data selection starts by name.
class TDataPlaceManScreen : public ProcessScreen {
public:
    explicit TDataPlaceManScreen(TSessionContext& ctx) : ctx_(ctx) {}

    void SetParams(const std::vector<std::string>&) override {}

    int RunScreen(int mode) override {
        if (mode != 1) {
            auto* box = new TDataPlaceManBox(QApplication::activeWindow(), ctx_);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->LoadPlaces();
            box->show();
            return 1;
        }
        TDataPlaceManBox box(QApplication::activeWindow(), ctx_);
        box.LoadPlaces();
        // The exec result is ignored.
        box.exec();
        // Whatever was changed is in the database: the caller reads the places again either way.
        return 1;
    }

private:
    TSessionContext& ctx_;
};

}  // namespace

void RegisterDataSelectionScreen(TSessionContext& ctx) {
    // The factories capture ctx by reference and build a new screen object on every start.
    RegisterProcessScreen(kDataSelectionScreen, [&ctx] { return std::make_unique<TDataSelectionScreen>(ctx); });
    RegisterProcessScreen(kDataPlaceManager, [&ctx] { return std::make_unique<TDataPlaceManScreen>(ctx); });
}

}  // namespace rendo
