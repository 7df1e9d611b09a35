#include "PagePlan.h"

namespace rendo {

bool PageRemoved(const std::string& page, const std::string& code, bool called) {
    if (page == "page6" || page == "page7" || page == "page8") return true;
    if (page == "page9") return code != "HJ" && code != "RC";
    if (page == "page3") return code == "HJ_G" || code == "ST_G" || code == "RC_G";
    if (page == "page10") return code != "UG_G";
    if (page == "page4") return called;
    return false;
}

std::vector<std::string> PagesShown(const std::string& code, bool called) {
    std::vector<std::string> pages;
    for (const std::string& page : kWizardPageOrder)
        if (!PageRemoved(page, code, called)) pages.push_back(page);
    return pages;
}

}  // namespace rendo
