/*
 * Tests how parameter text is split into lines at "\r", "\r\n" or "\n", with a form style line
 * added for some modes. Also tests the registry that makes screens by name.
 */
#include "ProcessScreen.h"

#include <gtest/gtest.h>

using namespace rendo;

TEST(ProcessScreenTest, ParameterTextBecomesLinesWithTheFormStyleOfTheMode) {
    struct Case {
        const char* params;
        int mode;
        std::vector<std::string> lines;
    } cases[] = {
        {"SyoriType=3\rJyokenSet=1", 1, {"SyoriType=3", "JyokenSet=1", "FormStyle=2"}},
        {"SyoriType=3\r\nDataType=-13\n", 0, {"SyoriType=3", "DataType=-13", "FormStyle=0"}},
        {"", 1, {"FormStyle=2"}},
        {"A=1", 5, {"A=1"}},  // a mode without a form style
    };
    // The cases show that mode 1 adds "FormStyle=2", mode 0 adds "FormStyle=0" and mode 5 adds
    // nothing, and that a trailing break adds no empty line.
    for (const auto& c : cases) EXPECT_EQ(ProcessScreenParams(c.params, c.mode), c.lines) << c.params;
}

TEST(ProcessScreenTest, ScreensAreMadeByTheirRegisteredName) {
    struct Screen : ProcessScreen {
        int RunScreen(int mode) override { return mode + 40; }
        void SetParams(const std::vector<std::string>&) override {}
    };
    RegisterProcessScreen("TestScreen", [] { return std::make_unique<Screen>(); });
    // A factory may return null; creating by that name then yields null too.
    RegisterProcessScreen("NoInterface", [] { return std::unique_ptr<ProcessScreen>(); });
    auto screen = CreateProcessScreen("TestScreen");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->RunScreen(1), 41);
    EXPECT_FALSE(CreateProcessScreen("NoInterface"));
    // Names are matched with their letter case.
    EXPECT_FALSE(CreateProcessScreen("testscreen"));
    UnregisterProcessScreen("TestScreen");
    EXPECT_FALSE(CreateProcessScreen("TestScreen"));
    // The registry outlives the test, so both names are removed again.
    UnregisterProcessScreen("NoInterface");
}
