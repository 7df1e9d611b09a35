#pragma once
#include <string>
#include <vector>

namespace rendo {

//! The wizard's ten pages in the order they stand in the window.
inline const std::vector<std::string> kWizardPageOrder = {"page1", "page2", "page3", "page10", "page6",
                                                          "page7", "page9", "page8", "page4", "page5"};

//! Whether the target `code` leaves `page` out; `called`: a calling product names the output file.
bool PageRemoved(const std::string& page, const std::string& code, bool called);

//! The pages the user walks through, in order.
std::vector<std::string> PagesShown(const std::string& code, bool called);

}  // namespace rendo
