#pragma once
#include <QDialog>
#include <atomic>
#include <functional>

class QLabel;
class QPushButton;

namespace rendo {

//! The window of long work: a caption, a line that says what is being done, an indicator that
//! keeps moving, and a cancel button when the work can be stopped.
class TBusyBox : public QDialog {
    Q_OBJECT
public:
    TBusyBox(QWidget* parent, const QString& caption, const QString& text, bool cancellable);
    //! Safe to call from the worker thread.
    void SetText(const QString& text);
    //! True once the user pressed cancel (or ESC); the work asks between its steps.
    bool Cancelled() const { return cancelled_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* text_;
    QPushButton* cancel_ = nullptr;
    std::atomic<bool> cancelled_{false};
};

//! Runs `work` on a worker thread while the main thread keeps the windows painted. `owner` takes no
//! input meanwhile (the cursor is busy, and its controls are disabled, or `box`, when given, is
//! shown over it as a modal window). Message boxes the work asks for are shown by the main thread. The database
//! connections are used by one thread at a time: the caller starts no other work meanwhile. An
//! exception of `work` is thrown again here.
void RunBusy(QWidget* owner, const std::function<void()>& work, TBusyBox* box = nullptr);

//! True while RunBusy is running work, on any thread.
bool BusyWorkRunning();

}  // namespace rendo
