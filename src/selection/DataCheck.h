#pragma once
#include <string>

namespace rendo {

//! The data check that a program installs as FrameHooks().DataCheck: validates the company
//! database of `dataPath` and, when it is damaged, sets the damaged mark, shows the damage message
//! (unless `messageOff`), marks the data list row of the path and sets the status of its data
//! information to 10. Returns 1 when sound, 0 when damaged. Failures while marking are swallowed.
int CheckDataSet(const std::string& host, const std::string& dataPath, int messageOff);

}  // namespace rendo
