#pragma once

namespace rendo {

//! Connects the data module to the data selection (the data information it writes when a data
//! set is opened and released) and installs the data check, as the wizard does at start-up.
void InstallSelectionLinks();
//! Takes them away again.
void RemoveSelectionLinks();

}  // namespace rendo
