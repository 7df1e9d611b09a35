/*
 * Runs work on a worker thread while the application's thread keeps its event loop going. The
 * worker's message boxes and progress-dialog calls are sent back to that thread, and the worker
 * waits on each until it is done.
 */
#include "WindowThreadWork.h"

#include <thread>

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include "MessageBox.h"
#include "TxAnimeProgressDialog.h"

namespace rendo {
namespace {

bool OnWindowThreadNow() { return QThread::currentThread() == qApp->thread(); }

//! Hands every box of the worker to the window thread's boxes.
class WindowThreadBoxes : public IMessageBoxes {
public:
    explicit WindowThreadBoxes(IMessageBoxes& inner) : inner_(inner) {}
    MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                   const std::string& caption) override {
        MsgButton answer = MsgButton::Cancel;
        OnWindowThread([&] { answer = inner_.Show(kind, text, buttons, caption); });
        return answer;
    }

private:
    IMessageBoxes& inner_;
};

}  // namespace

void OnWindowThread(const std::function<void()>& call) {
    if (OnWindowThreadNow())
        call();
    else
        QMetaObject::invokeMethod(qApp, call, Qt::BlockingQueuedConnection);
}

void RunBusy(const std::function<void()>& work) {
    WindowThreadBoxes boxes(MessageBoxes());
    ScopedMessageBoxes scoped(boxes);
    QEventLoop loop;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Queued, so a quit posted before exec starts still waits in the queue and ends the loop
        // once it runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Paint events and the worker's blocking calls are still served; clicks and key presses are
    // not.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (error) std::rethrow_exception(error);
}

TProgressView ProgressViewOf(TxAnimeProgressDialog& dialog, QWidget* owner) {
    TProgressView view;
    view.Open = [&dialog, owner](const std::string& caption, const std::string& info) {
        OnWindowThread([&] {
            dialog.Caption = QString::fromStdString(caption);
            dialog.InfoLabel = QString::fromStdString(info);
            dialog.CommonAVI = true;
            dialog.AviFile.clear();
            dialog.CancelBtnShow = false;
            dialog.Open(owner);
        });
    };
    view.StopAnimation = [&dialog] { OnWindowThread([&] { dialog.SetAnimeActive(false); }); };
    view.Close = [&dialog] { OnWindowThread([&] { dialog.Close(); }); };
    return view;
}

}  // namespace rendo
