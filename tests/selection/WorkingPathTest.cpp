/*
 * Checks ApplyWorkingPath, which sets a data list row's LocalPath from its DataPath and may clear
 * NetDrive, and ChildDisplayName, which puts a child line's two-digit position before its name.
 */
#include "WorkingPath.h"

#include <gtest/gtest.h>

using namespace rendo;

// A local row keeps its path without the trailing slash. A shared row works in the system folder
// under its four-digit row number, keeping any child part of its path. An empty path, or a path
// that already is the working folder, clears NetDrive.
TEST(WorkingPath, SharedRowsWorkInTheSystemFolder) {
    struct Case {
        int32_t netDrive, gassan, rec;
        const char* dataPath;
        const char* localPath;
        int32_t netDriveAfter;
    } cases[] = {
        {0, 0, 3, "/srv/data/0003/", "/srv/data/0003", 0},
        {1, 0, 5, "/mnt/share/sv0012", "/sys/0005", 1},
        {1, 2, 5, "/mnt/share/sv0012", "/sys/0005", 1},
        {1, 10, 5, "/mnt/share/sv0012/child01", "/sys/0005/child01", 1},
        {1, 0, 7, "", "", 0},
        {1, 0, 7, "/sys/0007", "/sys/0007", 0},  // the working copy is the data itself
    };
    for (const auto& c : cases) {
        TDataListRec row;
        row.NetDrive = c.netDrive;
        row.Gassan = c.gassan;
        row.Rec = c.rec;
        row.DataPath = c.dataPath;
        ApplyWorkingPath(row, "/sys/");
        EXPECT_EQ(row.LocalPath, c.localPath) << c.dataPath;
        EXPECT_EQ(row.NetDrive, c.netDriveAfter) << c.dataPath;
    }
}

TEST(WorkingPath, ChildLinesCarryTheirPosition) {
    // Single-digit positions are padded to two digits.
    EXPECT_EQ(ChildDisplayName(3, "支店"), "03 支店");
    EXPECT_EQ(ChildDisplayName(12, "x"), "12 x");
}
