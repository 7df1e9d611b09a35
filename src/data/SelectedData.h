#pragma once
#include <cstdint>
#include <string>

#include "TAccInf.h"

namespace rendo {

//! The state of the chosen company data set, beside `SelectedDataPath` of the connection settings.
struct TSelectedData {
    std::string SelectedListPath;  // data path of the chosen data list row (PASNAME)
    int32_t DataPlaceRec = 0;      // data place of the chosen data set (0 the standard place)
    std::string PreviousDataPath;  // SelectedDataPath as it was before the selection dialog opened
    std::string DataVersionText;   // "major.minor1.minor2" of the open company database
    int SharedAutoMode = 0;        // 1: take and return shared data automatically
    int DataDamagedMark = 0;       // 1 after the data check found the chosen data damaged
    TACCINF AccInf;                // basic information of the open company data set
};

}  // namespace rendo
