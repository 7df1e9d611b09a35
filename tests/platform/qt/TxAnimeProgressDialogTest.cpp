/*
 * Tests TxAnimeProgressDialog, a progress window with a busy indicator, an info label and an
 * optional cancel button. It opens over an owner, which stays disabled until the dialog is closed
 * or destroyed. An existing AviFile shows and runs the indicator, while a missing one clears the
 * setting and hides it. The layout depends on the cancel button and the label position. Setters
 * change an open window at once, and RunBusy work keeps the indicator moving while its questions
 * go through the window thread.
 */
#include <fstream>
#include <stdexcept>
#include <thread>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "BusyWork.h"
#include "MessageBox.h"
#include "TBusyIndicator.h"
#include "TempDir.h"
#include "TxAnimeProgressDialog.h"

using namespace rendo;

namespace {

class TxAnimeProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.resize(500, 400);
        owner.show();
        // Waits until the owner is on the screen, so it has a rectangle for the dialog to stand
        // over.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        avi = dir.File("progress.avi");
        // An existing file of one byte is enough for the indicator to show and run.
        std::ofstream(avi) << "x";
        dialog.Caption = "連動データの作成中";
        dialog.InfoLabel = "連動データの作成中です…";
    }
    // Looks up a child of the dialog's window by object name; null if there is none.
    QWidget* Child(const char* name) const { return dialog.Form()->findChild<QWidget*>(name); }

    test::TempDir dir;
    std::string avi;
    QWidget owner;
    // Declared after owner so it is destroyed first, while the owner it enables again still
    // exists.
    TxAnimeProgressDialog dialog;
};

}  // namespace

TEST_F(TxAnimeProgressDialogTest, WithCancelButtonTheTextStandsBesideTheIndicator) {
    dialog.AviFile = QString::fromStdString(avi);
    dialog.Open(&owner);
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_EQ(dialog.Form()->size(), QSize(380, 100));
    EXPECT_EQ(dialog.Form()->windowTitle(), "連動データの作成中");
    EXPECT_EQ(Child("Animate")->geometry(), QRect(20, 16, 32, 32));
    EXPECT_EQ(Child("InfoLabel")->pos(), QPoint(60, 24));
    // The 76-pixel button is centred across the 380-pixel window: (380 - 76) / 2 = 152.
    EXPECT_EQ(Child("CancelButton")->geometry(), QRect(152, 67, 76, 23));
    auto* indicator = static_cast<TBusyIndicator*>(Child("Animate"));
    EXPECT_TRUE(indicator->Running());
    const int step = indicator->Step();
    // qWait runs the event loop, so the indicator's timer can advance.
    QTest::qWait(200);
    EXPECT_NE(indicator->Step(), step);
    static_cast<QPushButton*>(Child("CancelButton"))->click();
    EXPECT_TRUE(dialog.CancelRequested());
    // Closing after the cancel gives 0.
    EXPECT_EQ(dialog.Close(), 0);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(TxAnimeProgressDialogTest, WithoutCancelButtonAndFileEverythingIsCentredWithoutIndicator) {
    dialog.CancelBtnShow = false;
    dialog.AviFile = QString::fromStdString(dir.File("missing.avi"));
    dialog.Open(&owner);
    // Without the cancel button, the button is never made at all, not just hidden.
    EXPECT_EQ(Child("CancelButton"), nullptr);
    EXPECT_FALSE(Child("Animate")->isVisible());
    EXPECT_TRUE(dialog.AviFile.isEmpty());
    // Label and indicator are centred on y 50: the label starts 8 above it, the indicator 20
    // above.
    EXPECT_EQ(Child("InfoLabel")->y(), 50 - 8);
    EXPECT_EQ(Child("Animate")->y(), 50 - 20);
    dialog.Close();
    // The new position takes effect when the window is opened again.
    dialog.LabelPosition = TxLabelPosition::xlpBottom;
    dialog.Open(&owner);
    // At the bottom, the label starts 20 below the middle line, under the indicator.
    EXPECT_EQ(Child("InfoLabel")->y(), 50 + 20);
    dialog.Close();
}

TEST_F(TxAnimeProgressDialogTest, OwnerIsEnabledAgainAfterFailedWorkAndOnShowErrorsReachTheCaller) {
    dialog.AviFile = QString::fromStdString(avi);
    dialog.Open(&owner);
    try {
        // The work fails while the dialog is open, and RunBusy without an owner still passes the
        // error up.
        RunBusy(nullptr, [] { throw std::runtime_error("broken"); });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "broken");
    }
    dialog.Close();
    EXPECT_TRUE(owner.isEnabled());

    dialog.OnShow = [] { throw std::runtime_error("in show"); };
    // The OnShow error leaves Open, and Close then still puts the owner back.
    EXPECT_THROW(dialog.Open(&owner), std::runtime_error);
    dialog.Close();
    {
        TxAnimeProgressDialog dropped;
        dropped.Open(&owner);
        EXPECT_FALSE(owner.isEnabled());
    }
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(TxAnimeProgressDialogTest, LongWorkKeepsTheIndicatorMovingAndAsksThroughTheWindowThread) {
    // Answers the first box with No.
    ScriptedMessageBoxes boxes({MsgButton::No});
    ScopedMessageBoxes scoped(boxes);
    dialog.AviFile = QString::fromStdString(avi);
    dialog.Open(&owner);
    auto* indicator = static_cast<TBusyIndicator*>(Child("Animate"));
    const int step = indicator->Step();
    MsgButton answer = MsgButton::Ok;
    RunBusy(nullptr, [&] {
        // Holds the work thread for 400 ms while the main thread keeps the indicator moving.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        answer = ShowMessage(MsgKind::Confirmation, "続けますか？", {MsgButton::Yes, MsgButton::No});
    });
    EXPECT_NE(indicator->Step(), step);
    EXPECT_EQ(answer, MsgButton::No);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "続けますか？");
    dialog.Close();
}

TEST_F(TxAnimeProgressDialogTest, SettingsChangeAnOpenWindowAtOnce) {
    dialog.CancelBtnShow = false;
    dialog.AviFile = QString::fromStdString(dir.File("missing.avi"));
    dialog.Open(&owner);
    auto* indicator = static_cast<TBusyIndicator*>(Child("Animate"));
    EXPECT_FALSE(indicator->isVisible());
    dialog.SetAviFile(QString::fromStdString(avi));
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(indicator->Running());
    EXPECT_TRUE(dialog.AnimeActive);
    dialog.SetLabelPosition(TxLabelPosition::xlpBottom);
    EXPECT_EQ(Child("InfoLabel")->y(), 50 + 20);
    // A missing file given to an open window stops and hides the indicator and clears the setting.
    dialog.SetAviFile(QString::fromStdString(dir.File("missing.avi")));
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_FALSE(indicator->Running());
    EXPECT_TRUE(dialog.AviFile.isEmpty());
    // The common animation shows the indicator even though no file is set.
    dialog.SetCommonAVI(true);
    EXPECT_TRUE(indicator->isVisible());
    dialog.Close();
}

// Over a shown owner it stands over the owner; an owner without a rectangle on the screen (not
// shown) leaves it centred on the screen, where it stays on top so that it is seen.
TEST_F(TxAnimeProgressDialogTest, WithoutTheOwnersRectangleItStaysOnTopOfTheScreen) {
    dialog.Open(&owner);
    // Over a shown owner, the window has no stays-on-top flag.
    EXPECT_FALSE(dialog.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.Close();
    QWidget hidden;
    dialog.Open(&hidden);
    EXPECT_TRUE(dialog.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(hidden.isEnabled());
    dialog.Close();
    EXPECT_TRUE(hidden.isEnabled());
}
