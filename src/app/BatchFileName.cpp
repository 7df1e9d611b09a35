/*
 * Builds the path of one data set's XML file from its record and row numbers and its name, trimmed
 * and made fit for a file name.
 */
#include "BatchFileName.h"

#include <cstdio>

#include "TUtiwakesyoDataMake.h"

namespace rendo {

std::string BatchFileName(const std::string& folder, int rec, int rowNo, const std::string& name) {
    char number[32];
    // Example: rec 12 with rowNo 1 gives "0012-01"; a rowNo of 0 or below leaves only "0012".
    if (rowNo > 0)
        std::snprintf(number, sizeof number, "%04d-%02d", rec, rowNo);
    else
        std::snprintf(number, sizeof number, "%04d", rec);
    std::string safe;
    for (char c : TrimKamokuName(name)) safe += (c == '/' || (static_cast<unsigned char>(c) < 0x20)) ? '_' : c;
    std::string file = number;
    if (!safe.empty()) file += "_" + safe;
    return folder + (folder.ends_with('/') ? "" : "/") + file + ".xml";
}

}  // namespace rendo
