/*
 * Keeps one table of page kinds and window object names. Its order is the window order, from which
 * PageRemoved filters out the pages a target and start mode leave out.
 */
#include "PagePlan.h"

#include <utility>

namespace rendo {
namespace {

// The names number the pages as they were made, not in the order they stand in the window.
const std::vector<std::pair<TPageKind, std::string>> kPages = {
    {TPageKind::Welcome, "page1"},         {TPageKind::DataSelection, "page2"}, {TPageKind::Conditions, "page3"},
    {TPageKind::FormEdition, "page10"},    {TPageKind::MainAccounts, "page6"},  {TPageKind::MonthlySales, "page7"},
    {TPageKind::EquityStatement, "page9"}, {TPageKind::ChangeReasons, "page8"}, {TPageKind::OutputFile, "page4"},
    {TPageKind::Summary, "page5"},
};

}  // namespace

const std::vector<TPageKind>& WizardPageOrder() {
    // Built once on the first call from kPages, so the returned reference stays valid.
    static const std::vector<TPageKind> order = [] {
        std::vector<TPageKind> pages;
        for (const auto& [page, name] : kPages) pages.push_back(page);
        return pages;
    }();
    return order;
}

const std::string& PageName(TPageKind page) {
    for (const auto& [kind, name] : kPages)
        if (kind == page) return name;
    // A kind missing from the table gets a static empty name, so the returned reference never
    // dangles.
    static const std::string none;
    return none;
}

bool PageRemoved(TPageKind page, TTargetKind code, bool called) {
    switch (page) {
        case TPageKind::MainAccounts:
        case TPageKind::MonthlySales:
        // These pages are left out for every target.
        case TPageKind::ChangeReasons: return true;
        case TPageKind::EquityStatement: return !IsCorporateReturn(code);
        case TPageKind::Conditions: return HasFixedConditions(code);
        case TPageKind::FormEdition: return code != TTargetKind::UG_G;
        // The output-file page only appears for a stand-alone start.
        case TPageKind::OutputFile: return called;
        case TPageKind::Welcome:
        case TPageKind::DataSelection:
        case TPageKind::Summary: return false;
    }
    // Reached only by a value outside the enumeration.
    return false;
}

std::vector<std::string> PagesShown(TTargetKind code, bool called) {
    std::vector<std::string> pages;
    for (TPageKind page : WizardPageOrder())
        if (!PageRemoved(page, code, called)) pages.push_back(PageName(page));
    return pages;
}

}  // namespace rendo
