#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "TDataListRec.h"

namespace rendo {

//! Which data sets a selection offers. Empty texts and zero numbers impose nothing.
struct TDataListConditions {
    //! A positive data type (with CodeType, 0 = any code type), or kDataTypeCorporations.
    int32_t DataType = 0;
    int32_t CodeType = 0;
    std::string DataVer;       // "major.minor1" exactly
    std::string DataVerMajor;  // "major" exactly
    //! The lowest "major.minor1", compared as text the way the accounting product's own screens
    //! compare it (so "7.1" admits "7.10" as well as "8.0").
    std::string DataVerMore;
    std::string Name;        // part of the data list name or of the company name
    int32_t Tantou = 0;      // person in charge
    std::string CodePrefix;  // start of the data code, letter case ignored
};

//! The data type condition that stands for corporations and medical corporations (types 1 and 3).
inline constexpr int32_t kDataTypeCorporations = -13;

//! Whether a data list row meets the conditions.
bool MatchesConditions(const TDataListRec& row, const TDataListConditions& conditions);

//! The main rows that meet the conditions, each with all its child rows.
TDataSentakuRecArray FilterDataList(const TDataSentakuRecArray& rows, const TDataListConditions& conditions);

//! The parameters a caller hands to the data selection as "key=value" lines.
struct TDataSelectionParams {
    int SyoriType = 0;  // 3: plain selection
    int FormStyle = 0;
    bool JyokenSet = false;  // the conditions below apply
    TDataListConditions Conditions;
    bool ManualFree = false;
    std::string OnlySA_Syori;
    std::string OnlySA_BackupPath;
};

//! A parameter the selection cannot work with; what() is the message to show.
class EDataSelectionParamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! Reads the parameter lines (keys compared without regard to case). Throws
//! EDataSelectionParamError for a processing type outside 0 to 5.
TDataSelectionParams ParseDataSelectionParams(const std::vector<std::string>& lines);

}  // namespace rendo
