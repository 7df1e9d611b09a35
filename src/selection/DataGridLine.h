#pragma once
#include <string>

#include "TDataListRec.h"

namespace rendo {

//! A line of the data selection's list as it is shown.
struct TDataGridLine {
    std::string No;  // empty on child lines
    std::string Code;
    std::string Name;
    std::string Nendo;   // "%d 期"; empty on a free row
    std::string Period;  // "～" alone on a free row
    std::string Folder;  // with the data folder shown as "~"
    std::string Version;
    bool Free = false;
    bool Damaged = false;
    //! Locked against updates while its data still waits for the accounting product's upgrade.
    bool Greyed = false;
};

//! A row with no data set in it: no name, or the names the shared list gives free areas.
bool IsFreeDataRow(const TDataListRec& row);

//! `path` with every occurrence of `folder` (letter case ignored) replaced by `replacement`.
std::string ReplaceFolder(const std::string& path, const std::string& folder, const std::string& replacement);

//! What the list shows of a row; `dataFolder` is the program's data folder.
TDataGridLine MakeDataGridLine(const TDataListRec& row, const std::string& dataFolder);

}  // namespace rendo
