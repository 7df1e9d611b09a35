#pragma once
#include <string>

namespace rendo {

//! What the user has chosen and what is known about it. The chosen folder itself is
//! ConnectionSettings().SelectedDataPath, beside the other values the data module connects with.
struct TSelectedData {
    //! Data path of the chosen data list row (PASNAME); differs from the selected folder only for
    //! shared data, whose selected folder is the working copy.
    std::string SelectedListPath;
    //! The selected folder as it was before the selection dialog opened, to fall back to.
    std::string PreviousDataPath;
    //! "major.minor1.minor2" of the open company database; empty until a data set is opened.
    std::string DataVersionText;
    //! 1: shared data is taken and returned without asking (bit 1 of the operator's Reserve4).
    int SharedAutoMode = 0;
    //! 1 after the data check found the chosen data damaged.
    int DataDamagedMark = 0;
};

TSelectedData& SelectedData();

}  // namespace rendo
