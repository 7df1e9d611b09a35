#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "TDataListRec.h"

namespace rendo {

//! A data set of the data list as rendo-export offers it.
struct TExportCandidate {
    TDataListRec Row;
    std::string No;  // "3", or "3-1" for the first sub-data set of row 3
};

//! Empty when the wizard's data selection offers the data set; otherwise why not.
std::string NotOffered(const TDataListRec& row);

//! One tab-separated line per data set after a heading: No, code, name, fiscal year, period,
//! folder, and the state its data information gives ("(対象外)" after it when not offered).
void PrintDataList(const std::vector<TExportCandidate>& sets, std::ostream& out);

}  // namespace rendo
