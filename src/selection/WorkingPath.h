#pragma once
#include <string>

#include "TDataListRec.h"

namespace rendo {

//! Sets the row's working folder from its data path: a shared row works on a copy in the system
//! database's folder, "<sysDir>/<row as 4 digits>", and a shared sub-data set in the sub-folder of
//! that named like the last element of its own data path. A row whose working folder is its data
//! path is not shared.
void ApplyWorkingPath(TDataListRec& row, const std::string& sysDir);

//! "%.2d " of a child's 1-based position followed by its name, as child lines are shown.
std::string ChildDisplayName(int position, const std::string& name);

}  // namespace rendo
