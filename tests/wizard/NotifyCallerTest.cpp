/*
 * Checks how the wizard and its caller's window exchange messages. ReadStartParameters disables
 * the caller on a called start, and NotifyCaller later brings it to the front, enables it and
 * posts the outcome, in that order. test::CallerSocket records what reaches a window number, and
 * Next gives "(none)" once nothing more has arrived.
 */
#include "NotifyCaller.h"

#include <gtest/gtest.h>

#include "CallerSocket.h"
#include "MessageBox.h"
#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

// The runtime folder is pointed at a temporary directory, and scripted message boxes are installed
// for each test. Members are built in order, so dir exists before runtime reads its path, and
// boxes exists before installed.
class NotifyCallerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv runtime{"RENDO_RUNTIME_DIR", dir.Path().string()};
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes installed{boxes};
};

}  // namespace

TEST_F(NotifyCallerTest, CallerIsDisabledFromStartUntilItGetsItsOutcome) {
    struct Case {
        TOutcomeCode outcome;
        std::string posted;
    };
    // The posted text is the argument's message and value fields followed by the outcome number:
    // Created 0, Cancelled 1, Failed 2.
    const Case cases[] = {
        {TOutcomeCode::Created, "POST 32769 5 0"},
        {TOutcomeCode::Cancelled, "POST 32769 5 1"},
        {TOutcomeCode::Failed, "POST 32769 5 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted);
        // A fresh socket per case starts each outcome with nothing recorded.
        test::CallerSocket caller(1234);
        TStartParameters p;
        ASSERT_EQ(ReadStartParameters({"1234,32769,5,C:\\out\\data.xml"}, p), TStartMode::Called);
        EXPECT_EQ(caller.Next(), "ENABLE 0");
        EXPECT_EQ(caller.Next(), "(none)");
        NotifyCaller(p, c.outcome);
        EXPECT_EQ(caller.Next(), "FOREGROUND");
        EXPECT_EQ(caller.Next(), "ENABLE 1");
        EXPECT_EQ(caller.Next(), c.posted);
        EXPECT_EQ(caller.Next(), "(none)");
    }
}

TEST_F(NotifyCallerTest, NobodyToTellWithoutACallerWindowOrWhenTheCallerHasGone) {
    test::CallerSocket zero(0);
    TStartParameters standAlone;
    // Default parameters have no caller window, so nothing is sent to window 0.
    NotifyCaller(standAlone, TOutcomeCode::Failed);
    EXPECT_EQ(zero.Next(), "(none)");

    // No socket listens at window 4321; NotifyCaller must neither hang nor show a message box.
    TStartParameters gone{4321, 32769, 5, ""};
    NotifyCaller(gone, TOutcomeCode::Failed);  // no socket: must simply return
    EXPECT_TRUE(boxes.Boxes().empty());
}
