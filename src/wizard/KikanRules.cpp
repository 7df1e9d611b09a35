/*
 * Applies each target's rules to a period-panel selection. Corporate returns get the first half or
 * the whole year, and SY moves a start off an adjustment cell. UG_G, after a selection only,
 * stretches its end onto the following adjustment or closing cell.
 */
#include "KikanRules.h"

#include <algorithm>

#include "KikanPanelLayout.h"

namespace rendo {
namespace {

//! Corporate and medical tax: the first half or the whole year, and only the whole year when the
//! books started during the year.
TKikanRuleResult HalfOrWholeYear(const TKikanRuleInput& in, TKikanSelection s, const char* notice) {
    s.Stno = in.StartCell;
    if (in.KaisiNo == 1) {
        // Cell 7 ends the sixth month, so any end up to it becomes the first half; later ends
        // become the whole year.
        s.Edno = s.Edno <= 7 ? 7 : 15;
        return {s, {}};
    }
    if (s.Stno == in.StartCell && s.Edno == 15) return {s, {}};
    return {{in.StartCell, 15}, notice};
}

void AdjustmentStartMovesBack(TKikanSelection& s) {
    // Start cell 7 becomes 6, the month before it.
    if (s.Stno >= 0 && s.Stno < 16 && kAdjustmentCellTable[s.Stno] == 1) --s.Stno;
}

}  // namespace

TKikanRuleResult RulesAfterSelection(const TKikanRuleInput& in, TKikanSelection s) {
    if (!in.KikanMove) s.Stno = in.StartCell;
    TTargetKind code = in.Target;
    if (IsCorporateReturn(code)) return HalfOrWholeYear(in, s, "期中開始のため、計算対象期間は「通期」を設定します。\r");
    if (code == TTargetKind::SY) {
        AdjustmentStartMovesBack(s);
    } else if (code == TTargetKind::UG_G) {
        // An end on the last month's cell reaches the closing cell; an end in cell 2 moves to
        // adjustment cell 3.
        if (s.Edno == in.LastNo - 1)
            s.Edno = std::min(15, in.LastNo);
        else if (s.Edno <= 14 && kAdjustmentCellTable[s.Edno + 1] == 1)
            ++s.Edno;
    }
    return {s, {}};
}

TKikanRuleResult RulesOnLeaving(const TKikanRuleInput& in, TKikanSelection s) {
    TTargetKind code = in.Target;
    if (IsCorporateReturn(code)) return HalfOrWholeYear(in, s, "期中開始のため、計算対象期間は通期に設定します。\r");
    if (code == TTargetKind::SY) AdjustmentStartMovesBack(s);
    return {s, {}};
}

}  // namespace rendo
