#pragma once
#include <optional>
#include <string_view>

namespace rendo {

//! The kinds of export target that the frame carries, named by their codes: the wizard's page plan,
//! the period rules, the summary and the file's header and basic-information sections differ by
//! them. This build exports UG.
enum class TTargetKind { HJ, HJ_G, RC, RC_G, SY, ST, ST_G, UG, UG_G };

//! The code of a target kind, as the target settings and the other products of the family spell it
//! ("HJ", "UG_G", ...).
constexpr std::string_view TargetCode(TTargetKind kind) {
    switch (kind) {
        case TTargetKind::HJ: return "HJ";
        case TTargetKind::HJ_G: return "HJ_G";
        case TTargetKind::RC: return "RC";
        case TTargetKind::RC_G: return "RC_G";
        case TTargetKind::SY: return "SY";
        case TTargetKind::ST: return "ST";
        case TTargetKind::ST_G: return "ST_G";
        case TTargetKind::UG: return "UG";
        case TTargetKind::UG_G: return "UG_G";
    }
    return {};
}

//! The target kind of a code; none for a code that is not one.
constexpr std::optional<TTargetKind> TargetKindOf(std::string_view code) {
    for (TTargetKind kind : {TTargetKind::HJ, TTargetKind::HJ_G, TTargetKind::RC, TTargetKind::RC_G, TTargetKind::SY,
                             TTargetKind::ST, TTargetKind::ST_G, TTargetKind::UG, TTargetKind::UG_G})
        if (TargetCode(kind) == code) return kind;
    return std::nullopt;
}

//! The corporate and consolidated tax returns (HJ, RC): the half-year or whole-year period rules and
//! the equity statement belong to them.
constexpr bool IsCorporateReturn(TTargetKind kind) { return kind == TTargetKind::HJ || kind == TTargetKind::RC; }

//! The targets whose period and tax are fixed by the tax-filing product (HJ_G, ST_G, RC_G): the
//! wizard asks no calculation conditions for them.
constexpr bool HasFixedConditions(TTargetKind kind) {
    return kind == TTargetKind::HJ_G || kind == TTargetKind::ST_G || kind == TTargetKind::RC_G;
}

}  // namespace rendo
