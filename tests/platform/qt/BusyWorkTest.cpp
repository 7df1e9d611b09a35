/*
 * Tests RunBusy, which runs work on another thread while the main thread keeps handling events,
 * with the owner disabled for the duration. Afterwards it enables the owner again and leaves no
 * override cursor behind. An exception thrown by the work reaches the caller. Work can poll a
 * progress box handed to RunBusy for a cancel request, and RunBusy closes that box at the end.
 */
#include "BusyWork.h"
#include "TxAnimeProgressDialog.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using namespace rendo;
using namespace std::chrono_literals;

TEST(BusyWorkTest, TheWindowKeepsWorkingWhileItsOwnerTakesNoInput) {
    QWidget owner;
    owner.show();
    std::atomic<bool> done{false};
    // Atomic because the main thread counts the ticks while the work thread reads them.
    std::atomic<int> ticks{0};
    bool ownerEnabledDuringWork = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // Each tick overwrites the value, so the last tick before the work ended decides.
        ownerEnabledDuringWork = owner.isEnabled();
    });
    timer.start(5);
    RunBusy(&owner, [&] {
        EXPECT_TRUE(BusyWorkRunning());
        // Long work: the main thread must go on handling events meanwhile. It lasts until they
        // have been seen, however loaded the machine (the limit only guards against a hang).
        const auto limit = std::chrono::steady_clock::now() + 60s;
        while (ticks <= 5 && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(5ms);
        done = true;
    });
    // RunBusy returns only after the work is done.
    EXPECT_TRUE(done);
    EXPECT_GT(ticks, 5);
    EXPECT_FALSE(ownerEnabledDuringWork);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(BusyWorkRunning());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BusyWorkTest, AFailureOfTheWorkReachesTheCaller) {
    QWidget owner;
    // The work's own exception arrives here, and the owner and cursor are put back anyway.
    EXPECT_THROW(RunBusy(&owner, [] { throw std::runtime_error("壊れた"); }), std::runtime_error);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BusyWorkTest, CancelStopsTheWorkBetweenItsSteps) {
    QWidget owner;
    owner.show();
    TxAnimeProgressDialog box("更新中", "データリストの更新中…", true);
    // Clicks the box's cancel button from the main thread after 50 ms, while the work is still
    // running.
    QTimer::singleShot(50, [&] { box.Form()->findChild<QPushButton*>("CancelButton")->click(); });
    int steps = 0;
    const auto limit = std::chrono::steady_clock::now() + 60s;
    RunBusy(&owner, [&] {
        for (; std::chrono::steady_clock::now() < limit && !box.CancelRequested(); ++steps) {
            box.SetInfoLabel(QString("データリスト（%1行目）の更新中…").arg(steps + 1));
            std::this_thread::sleep_for(5ms);
        }
    }, &box);
    EXPECT_TRUE(box.CancelRequested());
    // After the work, RunBusy closes the box it was given.
    EXPECT_FALSE(box.IsOpen());
}
