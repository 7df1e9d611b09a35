/*
 * Checks how ReadStartParameters reads the command line. No argument gives StandAlone with every
 * field cleared. One argument of the form window,message,value with an optional file gives Called
 * and sends "ENABLE 0" to the caller's window. Anything else gives Refused, with one error box and
 * nothing sent.
 */
#include "StartParameters.h"

#include <gtest/gtest.h>

#include "CallerSocket.h"
#include "MessageBox.h"
#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

// The refusal text, using "\r" as its line break.
const char* const kInvalid = "不正な引数が渡されました。\r\rアプリケーションを強制終了します。";

class StartParametersTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv runtime{"RENDO_RUNTIME_DIR", dir.Path().string()};
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes installed{boxes};
};

}  // namespace

TEST_F(StartParametersTest, NoArgumentIsAStandAloneStart) {
    // The stale values show that a stand-alone read resets each field rather than leaving it as it
    // was.
    TStartParameters p{1, 2, 3, "stale"};
    EXPECT_EQ(ReadStartParameters({}, p), TStartMode::StandAlone);
    EXPECT_EQ(p.CallerWindow, 0u);
    EXPECT_EQ(p.CallerMessage, 0u);
    EXPECT_EQ(p.CallerValue, 0);
    EXPECT_EQ(p.ExportFileName, "");
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(StartParametersTest, OneArgumentGivesTheFourFieldsAndDisablesTheCaller) {
    struct Case {
        std::string argument;
        uint32_t window, message;
        int32_t value;
        std::string file;
    };
    // Window and message take the full unsigned 32-bit range and the value the signed one, so
    // 4294967295 and 2147483647 are accepted. The file field takes the rest of the argument,
    // commas included, and a missing or empty file gives "".
    const Case cases[] = {
        {"1234,32769,5,C:\\out\\data.xml", 1234, 32769, 5, "C:\\out\\data.xml"},
        {"1234,32769,5", 1234, 32769, 5, ""},
        {"1234,32769,-7,", 1234, 32769, -7, ""},
        {"4294967295,4294967295,2147483647,/home/事務所/a b.xml", 4294967295u, 4294967295u, 2147483647,
         "/home/事務所/a b.xml"},
        // A path with commas of its own stays whole.
        {"1234,32769,5,/data/Smith, Jones/out.xml", 1234, 32769, 5, "/data/Smith, Jones/out.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // A socket at the case's window number receives the disabling message.
        test::CallerSocket caller(c.window);
        TStartParameters p;
        EXPECT_EQ(ReadStartParameters({c.argument}, p), TStartMode::Called);
        EXPECT_EQ(p.CallerWindow, c.window);
        EXPECT_EQ(p.CallerMessage, c.message);
        EXPECT_EQ(p.CallerValue, c.value);
        EXPECT_EQ(p.ExportFileName, c.file);
        EXPECT_EQ(caller.Next(), "ENABLE 0");
        EXPECT_EQ(caller.Next(), "(none)");
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(StartParametersTest, CalledWithoutAWindowDisablesNobody) {
    test::CallerSocket zero(0);
    TStartParameters p;
    // Window 0 is still a called start with its file, but no window is disabled.
    EXPECT_EQ(ReadStartParameters({"0,0,0,/tmp/x.xml"}, p), TStartMode::Called);
    EXPECT_EQ(p.ExportFileName, "/tmp/x.xml");
    EXPECT_EQ(zero.Next(), "(none)");
}

TEST_F(StartParametersTest, WrongArgumentsAreRefusedWithTheMessageAndTouchNobody) {
    // The refused inputs are: two or more arguments; an empty argument; fewer than three fields;
    // an empty field; non-digits; a leading blank; hex; a negative window; 4294967296, one past
    // the window range; value 2147483648, one past the value range; and a line break inside a
    // field.
    const std::vector<std::vector<std::string>> cases = {
        {"1234,32769,5,C:\\My", "Documents\\data.xml"},  // a path with a blank that was not quoted
        {"a", "b", "c"},
        {""},
        {"1234"},
        {"1234,32769"},
        {"1234,,5,f"},
        {"12x,32769,5,f"},
        {" 1234,32769,5,f"},
        {"0x10,32769,5,f"},
        {"-1,32769,5,f"},
        {"4294967296,32769,5,f"},
        {"1234,32769,2147483648,f"},
        {"1234\r\n32769,5,f"},
    };
    // One socket serves every case, so the final check proves no refused input sent anything.
    test::CallerSocket caller(1234);
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        boxes.Clear();
        TStartParameters p;
        EXPECT_EQ(ReadStartParameters(args, p), TStartMode::Refused);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
        EXPECT_EQ(boxes.Boxes()[0].text, kInvalid);
        EXPECT_EQ(boxes.Boxes()[0].buttons, std::vector<MsgButton>{MsgButton::Ok});
        // On refusal the parameters stay cleared.
        EXPECT_EQ(p.CallerWindow, 0u);
        EXPECT_EQ(p.ExportFileName, "");
    }
    EXPECT_EQ(caller.Next(), "(none)");
}
