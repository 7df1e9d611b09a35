#pragma once
#include <QApplication>
#include <QDialog>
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

}  // namespace rendo::test
