#pragma once
#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace rendo::test {

//! Runs `answer` on the next modal window that opens (a box or dialog shown with exec()), once
//! the event loop gets to it; the window is the argument.
inline void WhenModalOpens(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

//! As WhenModalOpens, for the next modal window of type `T` only. Whatever is modal before it
//! opens (the window that opens it, a progress window while work finishes, how long ever that
//! takes) is left alone: the answer cannot go to the wrong window however slow the machine is.
template <class T>
void WhenModalOfTypeOpens(std::function<void(T*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        answer(modal);
    });
    timer->start();
}

//! Lets the event loop run until `done` holds; false when it still does not after `seconds`. The
//! limit is only a guard against a hang: a loaded machine takes longer, never gives another answer.
inline bool WaitUntil(const std::function<bool()>& done, int seconds = 60) {
    const QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

}  // namespace rendo::test
