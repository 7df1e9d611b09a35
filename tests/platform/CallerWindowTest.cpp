/*
 * Checks that each caller-window request is sent as one datagram, in call order, to a socket named
 * after the window number in the folder given by RENDO_RUNTIME_DIR. A caller whose socket is
 * absent or closed makes the request return false. The fixture points RENDO_RUNTIME_DIR at a new
 * temporary folder for each test.
 */
#include "CallerWindow.h"

#include <gtest/gtest.h>

#include "CallerSocket.h"
#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

class CallerWindowTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // This member is built from dir's path, so dir must be declared first, because members are
    // constructed in declaration order.
    test::ScopedEnv runtime{"RENDO_RUNTIME_DIR", dir.Path().string()};
};

}  // namespace

TEST_F(CallerWindowTest, SendsEachRequestAsOneExactDatagram) {
    // For window 1234 the path is the runtime folder joined with "hwnd-1234".
    EXPECT_EQ(CallerWindowSocketPath(1234), (dir.Path() / "hwnd-1234").string());
    test::CallerSocket caller(1234);
    EXPECT_TRUE(EnableCallerWindow(1234, false));
    EXPECT_TRUE(BringCallerWindowToFront(1234));
    EXPECT_TRUE(EnableCallerWindow(1234, true));
    // 4294967295 is the largest unsigned 32-bit value; it and the negative -5 must come through as
    // plain decimal text.
    EXPECT_TRUE(PostCallerMessage(1234, 4294967295u, -5, 2));
    EXPECT_EQ(caller.Next(), "ENABLE 0");
    EXPECT_EQ(caller.Next(), "FOREGROUND");
    EXPECT_EQ(caller.Next(), "ENABLE 1");
    EXPECT_EQ(caller.Next(), "POST 4294967295 -5 2");
    EXPECT_EQ(caller.Next(), "(none)");
}

TEST_F(CallerWindowTest, GoneCallerIsNotAnError) {
    // No socket exists yet for window 99, so this request has nowhere to go.
    EXPECT_FALSE(EnableCallerWindow(99, false));
    test::CallerSocket caller(99);
    caller.Close();
    EXPECT_FALSE(PostCallerMessage(99, 32769, 5, 0));
    EXPECT_FALSE(BringCallerWindowToFront(99));
}
