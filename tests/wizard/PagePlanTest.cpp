/*
 * Checks which wizard pages PagesShown lists for each target code, both in a stand-alone start and
 * when the wizard is called.
 */
#include <gtest/gtest.h>

#include "PagePlan.h"

using namespace rendo;

using Pages = std::vector<std::string>;

TEST(PagePlanTest, PagesShownByTargetAndMode) {
    const struct {
        const char* code;
        Pages standAlone;
    } cases[] = {
        {"UG", {"page1", "page2", "page3", "page4", "page5"}},
        {"SY", {"page1", "page2", "page3", "page4", "page5"}},
        {"ST", {"page1", "page2", "page3", "page4", "page5"}},
        {"HJ", {"page1", "page2", "page3", "page9", "page4", "page5"}},
        {"RC", {"page1", "page2", "page3", "page9", "page4", "page5"}},
        {"UG_G", {"page1", "page2", "page3", "page10", "page4", "page5"}},
        {"HJ_G", {"page1", "page2", "page4", "page5"}},
        {"ST_G", {"page1", "page2", "page4", "page5"}},
        {"RC_G", {"page1", "page2", "page4", "page5"}},
    };
    // Each called list is the stand-alone list with page4 removed. For UG that leaves page1,
    // page2, page3 and page5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // TargetKindOf is dereferenced without a check, so every code in the table must be one it
        // knows.
        EXPECT_EQ(PagesShown(*TargetKindOf(c.code), false), c.standAlone);
        Pages called = c.standAlone;
        std::erase(called, "page4");
        EXPECT_EQ(PagesShown(*TargetKindOf(c.code), true), called);
    }
}
