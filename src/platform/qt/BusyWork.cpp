#include "BusyWork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <thread>

namespace rendo {
namespace {

std::atomic<int> running{0};

}  // namespace

TBusyBox::TBusyBox(QWidget* parent, const QString& caption, const QString& text, bool cancellable)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("BusyBox");
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(text);
    text_->setObjectName("busyText");
    text_->setMinimumWidth(320);
    layout->addWidget(text_);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);  // no end known: the bar keeps moving while the main thread is free
    bar->setTextVisible(false);
    layout->addWidget(bar);
    if (cancellable) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        cancel_ = new QPushButton("キャンセル");
        cancel_->setObjectName("busyCancel");
        connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
        row->addWidget(cancel_);
        layout->addLayout(row);
    }
}

void TBusyBox::SetText(const QString& text) {
    QMetaObject::invokeMethod(this, [this, text] { text_->setText(text); }, Qt::QueuedConnection);
}

void TBusyBox::reject() {
    // The box goes when the work has stopped, not on the key press.
    if (!cancel_) return;
    cancelled_ = true;
    cancel_->setEnabled(false);
}

void TBusyBox::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

void RunBusy(QWidget* owner, const std::function<void()>& work, TBusyBox* box) {
    QEventLoop loop;
    std::exception_ptr failure;
    // A box of its own keeps the owner from input by being modal; disabling the owner would
    // disable the box too, cancel button and all.
    const bool disableOwner = owner && !box && owner->isEnabled();
    if (disableOwner) owner->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (box) box->show();
    ++running;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::AllEvents);
    worker.join();
    --running;
    if (box) box->hide();
    QGuiApplication::restoreOverrideCursor();
    if (disableOwner) owner->setEnabled(true);
    if (failure) std::rethrow_exception(failure);
}

bool BusyWorkRunning() { return running > 0; }

}  // namespace rendo
