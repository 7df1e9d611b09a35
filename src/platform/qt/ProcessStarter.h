#pragma once
#include <string>

namespace rendo {

//! The named-process starter of the shared frame: creates the processing screen registered under
//! `name`, hands it the lines of `params` with its "FormStyle" and runs it in `mode` (1 modal).
//! Returns the screen's result, or -1 when nothing ran (no name, a start already under way, no such
//! screen: the last said in an error box).
int StartProcessScreen(const std::string& name, int mode, const std::string& params);

}  // namespace rendo
