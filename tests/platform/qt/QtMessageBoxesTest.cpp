/*
 * Tests QtMessageBoxes, whose Show displays a Qt message box for a kind, a text and a set of
 * buttons and returns the button chosen. Its ShowFacts displays labelled facts above an alert
 * shown in red. WhenModalOpens hands each box to a callback once it opens, where the test reads
 * the box and answers with a key or a click. Line breaks given as "\r" become "\n". A box asked
 * for by work on another thread is shown by the main thread.
 */
#include "QtMessageBoxes.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <thread>

#include <gtest/gtest.h>

#include "BusyWork.h"
#include "WidgetDriver.h"

using namespace rendo;
using namespace rendo::test;

namespace {

QStringList Captions(QMessageBox* box) {
    QStringList captions;
    for (QAbstractButton* b : box->buttons()) captions << b->text();
    // Sorted so that the comparison does not depend on button order.
    captions.sort();
    return captions;
}

}  // namespace

TEST(QtMessageBoxesTest, ButtonsDefaultAndEscapeAsThePlatformsOwnBoxes) {
    struct Case {
        std::vector<MsgButton> buttons;
        QStringList captions;  // sorted
        QString defaultCaption;
        // The button Show returns when the box is closed with Escape.
        MsgButton onEscape;
    } cases[] = {
        {{MsgButton::Ok}, {"OK"}, "OK", MsgButton::Ok},
        {{MsgButton::Ok, MsgButton::Cancel}, {"OK", "キャンセル"}, "OK", MsgButton::Cancel},
        {{MsgButton::Yes, MsgButton::No}, {"いいえ(&N)", "はい(&Y)"}, "はい(&Y)", MsgButton::No},
        {{MsgButton::Yes}, {"はい(&Y)"}, "はい(&Y)", MsgButton::Yes},
    };
    QtMessageBoxes boxes;
    for (const auto& c : cases) {
        QStringList seen;
        QString seenDefault;
        WhenModalOpens([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            seen = Captions(box);
            // A box without a default button gives an empty caption.
            seenDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // In these cases Escape gives Cancel or No where present, else the only button, and the
        // first button given is the default.
        EXPECT_EQ(boxes.Show(MsgKind::Confirmation, "text", c.buttons), c.onEscape);
        EXPECT_EQ(seen, c.captions);
        EXPECT_EQ(seenDefault, c.defaultCaption);
    }
}

TEST(QtMessageBoxesTest, KindCaptionAndLineBreaks) {
    struct Case {
        MsgKind kind;
        QMessageBox::Icon icon;
    } cases[] = {{MsgKind::Information, QMessageBox::Information},
                 {MsgKind::Warning, QMessageBox::Warning},
                 {MsgKind::Error, QMessageBox::Critical},
                 {MsgKind::Confirmation, QMessageBox::Question}};
    QtMessageBoxes boxes;
    for (const auto& c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text;
        WhenModalOpens([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "OK") b->click();
        });
        // The trailing "\r" adds no empty line: the text ends after the second line.
        EXPECT_EQ(boxes.Show(c.kind, "一行目\r二行目\r", {MsgButton::Ok, MsgButton::Cancel}), MsgButton::Ok);
        EXPECT_EQ(icon, c.icon);
        // The title used when none is given.
        EXPECT_EQ(title, "ロメダ連動コンポーネント");
        EXPECT_EQ(text, "一行目\n二行目");
    }
    QString title;
    WhenModalOpens([&](QWidget* w) {
        title = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Return);
    });
    // A fourth argument sets the title.
    EXPECT_EQ(boxes.Show(MsgKind::Information, "x", {MsgButton::Ok}, "情報"), MsgButton::Ok);
    EXPECT_EQ(title, "情報");
}

TEST(QtMessageBoxesTest, FactsWithTheAlertInRed) {
    QtMessageBoxes boxes;
    QString alert, style, fact, title;
    WhenModalOpens([&](QWidget* w) {
        title = w->windowTitle();
        // The alert and the fact values are labels found by object name; "fact1" holds the value
        // of the second pair.
        alert = w->findChild<QLabel*>("alert")->text();
        style = w->findChild<QLabel*>("alert")->styleSheet();
        fact = w->findChild<QLabel*>("fact1")->text();
        QTest::keyClick(w, Qt::Key_Return);
    });
    boxes.ShowFacts(MsgKind::Warning, "選択データの状態", {{"【データフォルダ】", "/data/0001"}, {"【オペレータ】", "11"}},
                    "このデータは、使用中のため処理が行えません。\r前回、異常終了した場合は…");
    EXPECT_EQ(title, "選択データの状態");
    EXPECT_EQ(fact, "11");
    EXPECT_EQ(alert, "このデータは、使用中のため処理が行えません。\n前回、異常終了した場合は…");
    // The alert is coloured by its style sheet.
    EXPECT_TRUE(style.contains("red"));
}

TEST(QtMessageBoxesTest, ABoxAskedForByWorkOnAnotherThreadIsShownByTheMainThread) {
    QtMessageBoxes boxes;
    QWidget owner;
    owner.show();
    bool onMainThread = false;
    WhenModalOpens([&](QWidget* w) {
        // Compares the box's thread with the application's main thread.
        onMainThread = w->thread() == qApp->thread();
        for (QAbstractButton* b : qobject_cast<QMessageBox*>(w)->buttons())
            if (b->text() == "いいえ(&N)") b->click();
    });
    MsgButton answer = MsgButton::Ok;
    std::thread::id workThread;
    RunBusy(&owner, [&] {
        workThread = std::this_thread::get_id();
        // Show is called on the work thread and returns there with the clicked button.
        answer = boxes.Show(MsgKind::Confirmation, "続けますか？", {MsgButton::Yes, MsgButton::No});
    });
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(answer, MsgButton::No);
}
