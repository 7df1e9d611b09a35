/*
 * Tests StartProcessScreen, which makes a registered screen by name and hands it the parameter
 * lines built from the text and mode. It then runs the screen and returns its result, or returns
 * -1 without running anything. An empty name, or a start while the wait cursor is set, is refused
 * quietly, while an unregistered name also shows an error box. No override cursor is left
 * afterwards.
 */
#include "ProcessStarter.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "ProcessScreen.h"

using namespace rendo;

namespace {

// The error text for a name without a registered screen; its "\r" is a line break in the box.
constexpr const char* kMissing =
    "処理を起動するためのインターフェースが実装されていません。\rライブラリのロードに失敗した可能性があります。";

struct InnerScreen : ProcessScreen {
    int RunScreen(int) override { return 5; }
    void SetParams(const std::vector<std::string>&) override {}
};

struct RecordingScreen : ProcessScreen {
    // Static, since the screen object is made inside StartProcessScreen and the test cannot reach
    // it.
    static inline std::vector<std::string> params;
    static inline int mode = -1;
    static inline int startWhilePrepared = 0;
    static inline int startWhileRunning = 0;
    int RunScreen(int m) override {
        mode = m;
        // The screen's window has taken over: a screen it starts runs.
        startWhileRunning = StartProcessScreen("Inner", 1, "");
        return 7;
    }
    void SetParams(const std::vector<std::string>& lines) override {
        params = lines;
        // Still being prepared under the hourglass: a second start is refused.
        startWhilePrepared = StartProcessScreen("Inner", 1, "");
    }
};

class ProcessStarterTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProcessScreen("Recording", [] { return std::make_unique<RecordingScreen>(); });
        RegisterProcessScreen("Inner", [] { return std::make_unique<InnerScreen>(); });
    }
    void TearDown() override {
        UnregisterProcessScreen("Recording");
        UnregisterProcessScreen("Inner");
    }
    ScriptedMessageBoxes boxes;
    // Declared after boxes so it is built after it and removed before it; while it lives, boxes
    // are recorded in boxes instead of being shown.
    ScopedMessageBoxes scoped{boxes};
};

}  // namespace

TEST_F(ProcessStarterTest, ARegisteredScreenGetsItsParametersAndGivesItsResult) {
    EXPECT_EQ(StartProcessScreen("Recording", 1, "SyoriType=3\rJyokenSet=1"), 7);
    // Mode 1 adds "FormStyle=2" after the lines of the text.
    EXPECT_EQ(RecordingScreen::params, (std::vector<std::string>{"SyoriType=3", "JyokenSet=1", "FormStyle=2"}));
    EXPECT_EQ(RecordingScreen::mode, 1);
    // -1, because SetParams runs while the first start is still being prepared.
    EXPECT_EQ(RecordingScreen::startWhilePrepared, -1);
    // 5, because once RunScreen runs, the nested start runs Inner.
    EXPECT_EQ(RecordingScreen::startWhileRunning, 5);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ProcessStarterTest, NothingRunsWithoutANameOrAScreenOrWhileBusy) {
    EXPECT_EQ(StartProcessScreen("", 1, "x=1"), -1);
    EXPECT_TRUE(boxes.Boxes().empty());

    // While the wait cursor is set, a start is refused without a box.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    EXPECT_EQ(StartProcessScreen("Recording", 1, ""), -1);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_TRUE(boxes.Boxes().empty());

    // No screen is registered under this name.
    EXPECT_EQ(StartProcessScreen("QnKihonWiz", 1, "DataPath=/x"), -1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, kMissing);
    EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
