#include "BusyWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <exception>
#include <thread>

#include "MessageBox.h"
#include "TxAnimeProgressDialog.h"

namespace rendo {
namespace {

std::atomic<int> running{0};

//! Hands every box of the worker to the window thread, whatever boxes are installed: the scripted
//! ones of the tests too must never be asked from two threads.
class WindowThreadBoxes : public IMessageBoxes {
public:
    explicit WindowThreadBoxes(IMessageBoxes& inner) : inner_(inner) {}
    MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                   const std::string& caption) override {
        MsgButton answer = MsgButton::Cancel;
        OnWindowThread([&] { answer = inner_.Show(kind, text, buttons, caption); });
        return answer;
    }
    void ShowFacts(MsgKind kind, const std::string& caption, const std::vector<std::pair<std::string, std::string>>& facts,
                   const std::string& alert) override {
        OnWindowThread([&] { inner_.ShowFacts(kind, caption, facts, alert); });
    }

private:
    IMessageBoxes& inner_;
};

}  // namespace

void OnWindowThread(const std::function<void()>& call) {
    if (QThread::currentThread() == qApp->thread())
        call();
    else
        QMetaObject::invokeMethod(qApp, call, Qt::BlockingQueuedConnection);
}

void RunBusy(QWidget* owner, const std::function<void()>& work, TxAnimeProgressDialog* progress) {
    WindowThreadBoxes boxes(MessageBoxes());
    ScopedMessageBoxes scoped(boxes);
    QEventLoop loop;
    std::exception_ptr failure;
    // A progress window keeps its owner from input itself; disabling the owner here as well would
    // take the progress window's cancel button with it.
    const bool disableOwner = owner && !progress && owner->isEnabled();
    if (disableOwner) owner->setEnabled(false);
    if (progress) progress->Open(owner);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++running;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // With nothing disabled, clicks and keys wait in the queue until the work is done.
    loop.exec(owner ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    worker.join();
    --running;
    QGuiApplication::restoreOverrideCursor();
    if (progress) progress->Close();
    if (disableOwner) owner->setEnabled(true);
    if (failure) std::rethrow_exception(failure);
}

bool BusyWorkRunning() { return running > 0; }

}  // namespace rendo
