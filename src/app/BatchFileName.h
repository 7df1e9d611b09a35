#pragma once
#include <string>

namespace rendo {

//! The file of one data set in the folder of a run over all data sets: the row number in four
//! digits (and the sub-data set's in two), then the data list name, as "0003_途中開始産業.xml" or
//! "0012-01_東京支店.xml". Characters a file name cannot hold become "_"; blanks at both ends go.
std::string BatchFileName(const std::string& folder, int rec, int rowNo, const std::string& name);

}  // namespace rendo
