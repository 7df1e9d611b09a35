/*
 * Turns a data list row into the texts and flags of one line of the selection list. Free rows show
 * no period number and a bare "～", and the data folder inside the path is shown as "~".
 */
#include "DataGridLine.h"

#include "ProductGeneration.h"
#include "TextRoutines.h"

namespace rendo {

bool IsFreeDataRow(const TDataListRec& row) {
    return row.EntText.empty() || row.EntText == "空き領域" || row.EntText == "新しい領域";
}

std::string ReplaceFolder(const std::string& path, const std::string& folder, const std::string& replacement) {
    if (folder.empty()) return path;
    const std::string upperPath = UpperAscii(path), upperFolder = UpperAscii(folder);
    std::string out;
    size_t from = 0;
    // Matches are found in the upper-cased copy but text is cut from the original, so the rest
    // keeps its case: path "c:\Data\A" with folder "C:\DATA" gives "~\A".
    for (size_t at; (at = upperPath.find(upperFolder, from)) != std::string::npos; from = at + folder.size())
        out += path.substr(from, at - from) + replacement;
    return out + path.substr(from);
}

TDataGridLine MakeDataGridLine(const TDataListRec& row, const std::string& dataFolder) {
    TDataGridLine line;
    // Only main rows (RowNo 0) show their number.
    line.No = row.RowNo == 0 ? std::to_string(row.Rec) : std::string();
    line.Code = row.DataCode;
    line.Name = row.DispName;
    line.Free = IsFreeDataRow(row);
    line.Nendo = line.Free ? std::string() : std::to_string(row.Nendo) + " 期";
    line.Period = line.Free ? std::string("～") : row.PeriodText;
    line.Folder = ReplaceFolder(row.DataPath, dataFolder, "~");
    line.Version = row.VerText;
    line.Damaged = row.DataStatus != 0;
    // Needs all three: update lock 1, a row that is not free, and a major version below the
    // product generation.
    line.Greyed = row.UpdateLock == 1 && !line.Free && row.VerMajor < kProductGeneration;
    return line;
}

}  // namespace rendo
