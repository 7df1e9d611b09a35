#pragma once
#include "TargetKind.h"
#include <string>

namespace rendo {

//! A selection on the period panel and what the data set says about its year.
struct TKikanSelection {
    int Stno = 0;
    int Edno = 0;
};

struct TKikanRuleInput {
    TTargetKind Target = TTargetKind::UG;
    bool KikanMove = false;  // range dragging on
    int StartCell = 0;       // the data set's first cell (the month bookkeeping starts)
    int KaisiNo = 1;         // fiscal month bookkeeping starts in
    int LastNo = 15;
};

//! What the target's rules make of a selection, and the notice to show first (empty: none).
struct TKikanRuleResult {
    TKikanSelection Selection;
    std::string Notice;
};

//! The target's rules after the user completed a selection on the panel.
TKikanRuleResult RulesAfterSelection(const TKikanRuleInput& in, TKikanSelection s);
//! The target's rules when the user leaves the conditions page (same rules, the notice in other words).
TKikanRuleResult RulesOnLeaving(const TKikanRuleInput& in, TKikanSelection s);

}  // namespace rendo
