/*
 * Derives a data-list row's working folder from its data path and the system folder, and formats
 * the numbered display names of child lines.
 */
#include "WorkingPath.h"

#include <cstdio>

#include "Folders.h"

namespace rendo {

void ApplyWorkingPath(TDataListRec& row, const std::string& sysDir) {
    const std::string dataPath = ExcludeTrailingBackslash(row.DataPath);
    row.LocalPath = dataPath;
    if (row.NetDrive == 1 && !dataPath.empty()) {
        char rec[16];
        // "%.4d" pads with zeros: Rec 7 gives "0007".
        std::snprintf(rec, sizeof rec, "%.4d", row.Rec);
        row.LocalPath = IncludeTrailingBackslash(ExcludeTrailingBackslash(sysDir)) + rec;
        // Gassan 0, 1 or 2 works directly in the numbered folder; any other value adds the last
        // '/' element of the data path below it.
        if (row.Gassan != 0 && row.Gassan != 1 && row.Gassan != 2) {
            const auto slash = dataPath.rfind('/');
            row.LocalPath += "/" + (slash == std::string::npos ? dataPath : dataPath.substr(slash + 1));
        }
    }
    // A row not redirected above keeps its data path, so NetDrive becomes 0. This includes a
    // NetDrive 1 row with an empty data path.
    if (row.LocalPath == dataPath) row.NetDrive = 0;
}

std::string ChildDisplayName(int position, const std::string& name) {
    char prefix[16];
    // Example: position 3 gives "03 ".
    std::snprintf(prefix, sizeof prefix, "%.2d ", position);
    return prefix + name;
}

}  // namespace rendo
