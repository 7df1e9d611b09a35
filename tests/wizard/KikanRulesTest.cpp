/*
 * Checks the period rules for each target kind. RulesAfterSelection turns a clicked or dragged
 * cell range into the range that is kept, plus an optional notice. RulesOnLeaving applies the
 * checks made when the page is left. Each case gives an input, the range the user chose, and the
 * expected start, end and notice.
 */
#include <gtest/gtest.h>

#include "KikanRules.h"

using namespace rendo;

// The target rules after a click or drag on the panel, and when the page is left.
TEST(KikanRulesTest, SelectionsByTarget) {
    // Only the "RC mid-year start" case expects this notice, trailing "\r" included; every other
    // case expects an empty notice.
    const std::string hjNotice = "期中開始のため、計算対象期間は「通期」を設定します。\r";
    // In each case, chosen is the range the user picked and result is the range the rules keep.
    // For example, "HJ first half" picks cell 5 and keeps 0 to 7, while "UG_G quarter end" picks
    // cell 2 and keeps 0 to 3.
    const struct {
        const char* name;
        TKikanRuleInput in;
        TKikanSelection chosen, result;
        std::string notice;
    } cases[] = {
        {"UG single cell keeps the data's start", {TTargetKind::UG, false, 0, 1, 15}, {9, 9}, {0, 9}, ""},
        {"UG adjustment cell", {TTargetKind::UG, false, 0, 1, 15}, {7, 7}, {0, 7}, ""},
        {"UG closing cell", {TTargetKind::UG, false, 0, 1, 15}, {15, 15}, {0, 15}, ""},
        {"UG books from the fourth month", {TTargetKind::UG, false, 4, 4, 15}, {6, 6}, {4, 6}, ""},
        {"HJ first half", {TTargetKind::HJ, false, 0, 1, 15}, {5, 5}, {0, 7}, ""},
        {"HJ whole year", {TTargetKind::HJ, false, 0, 1, 15}, {9, 9}, {0, 15}, ""},
        {"RC mid-year start", {TTargetKind::RC, false, 4, 4, 15}, {6, 6}, {4, 15}, hjNotice},
        {"HJ mid-year start already whole year", {TTargetKind::HJ, false, 4, 4, 15}, {15, 15}, {4, 15}, ""},
        {"SY drag from an adjustment cell", {TTargetKind::SY, true, 0, 1, 15}, {7, 9}, {6, 9}, ""},
        {"SY ordinary start", {TTargetKind::SY, true, 0, 1, 15}, {4, 9}, {4, 9}, ""},
        {"UG_G last month becomes the closing cell", {TTargetKind::UG_G, false, 0, 1, 15}, {14, 14}, {0, 15}, ""},
        {"UG_G quarter end takes its adjustment", {TTargetKind::UG_G, false, 0, 1, 15}, {2, 2}, {0, 3}, ""},
        {"UG_G ordinary month", {TTargetKind::UG_G, false, 0, 1, 15}, {5, 5}, {0, 5}, ""},
        {"UG_G short year", {TTargetKind::UG_G, false, 0, 1, 7}, {6, 6}, {0, 7}, ""},
    };
    for (const auto& c : cases) {
        // The case name labels any failure, so a broken rule is reported by name rather than by
        // loop index.
        SCOPED_TRACE(c.name);
        const TKikanRuleResult r = RulesAfterSelection(c.in, c.chosen);
        EXPECT_EQ(r.Selection.Stno, c.result.Stno);
        EXPECT_EQ(r.Selection.Edno, c.result.Edno);
        EXPECT_EQ(r.Notice, c.notice);
    }
}

TEST(KikanRulesTest, LeavingThePageSaysItInItsOwnWords) {
    // Leaving the page with a mid-year HJ start widens the end to 15, and the notice it gives
    // differs in wording from hjNotice, which a click gives.
    const TKikanRuleResult hj = RulesOnLeaving({TTargetKind::HJ, false, 4, 4, 15}, {4, 9});
    EXPECT_EQ(hj.Selection.Edno, 15);
    EXPECT_EQ(hj.Notice, "期中開始のため、計算対象期間は通期に設定します。\r");
    // A drag starting at cell 11 has its start moved back to 10 on leaving, as the click case
    // moves 7 back to 6.
    EXPECT_EQ(RulesOnLeaving({TTargetKind::SY, true, 0, 1, 15}, {11, 12}).Selection.Stno, 10);
    // The UG_G end rule belongs to the click only.
    EXPECT_EQ(RulesOnLeaving({TTargetKind::UG_G, false, 0, 1, 15}, {0, 14}).Selection.Edno, 14);
}
