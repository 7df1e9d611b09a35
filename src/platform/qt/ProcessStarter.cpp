#include "ProcessStarter.h"

#include <QCursor>
#include <QGuiApplication>

#include "MessageBox.h"
#include "ProcessScreen.h"

namespace rendo {
namespace {

//! A start under way: the hourglass while the screen is prepared, and no second start until the
//! screen's own window takes over. A screen that runs may start others (the data selection starts
//! the data place manager): that is a start of its own, not a second click on the first.
class TStartGuard {
public:
    TStartGuard() {
        active_ = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        cursor_ = true;
    }
    ~TStartGuard() { ReleaseCursor(); }
    TStartGuard(const TStartGuard&) = delete;
    TStartGuard& operator=(const TStartGuard&) = delete;

    //! The screen's own window takes over: it should not open under an hourglass.
    void ReleaseCursor() {
        if (cursor_) QGuiApplication::restoreOverrideCursor();
        cursor_ = false;
        active_ = false;
    }
    static bool Active() { return active_; }

private:
    static inline bool active_ = false;
    bool cursor_ = false;
};

}  // namespace

int StartProcessScreen(const std::string& name, int mode, const std::string& params) {
    if (name.empty() || TStartGuard::Active()) return -1;
    // Other long work shows the hourglass too; a screen started over it would interleave with it.
    if (const QCursor* cursor = QGuiApplication::overrideCursor(); cursor && cursor->shape() == Qt::WaitCursor)
        return -1;
    TStartGuard guard;
    std::unique_ptr<ProcessScreen> screen = CreateProcessScreen(name);
    if (!screen) {
        guard.ReleaseCursor();
        ShowMessage(MsgKind::Error,
                    "処理を起動するためのインターフェースが実装されていません。\rライブラリのロードに失敗した可能性があります。");
        return -1;
    }
    screen->SetParams(ProcessScreenParams(params, mode));
    guard.ReleaseCursor();
    return screen->RunScreen(mode);
}

}  // namespace rendo
