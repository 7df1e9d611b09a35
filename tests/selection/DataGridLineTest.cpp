/*
 * Tests MakeDataGridLine, which turns one data-list record into the text cells and flags of a grid
 * line, and ReplaceFolder, which shortens a path under the data folder to "~". Every case starts
 * from the record Named() builds and changes only the fields it checks.
 */
#include "DataGridLine.h"

#include <gtest/gtest.h>

using namespace rendo;

namespace {

TDataListRec Named() {
    TDataListRec r;
    r.Rec = 3;
    r.DataCode = "A001";
    r.EntText = r.DispName = "サンプル商事";
    r.Nendo = 12;
    r.PeriodText = "2024/04/01 ～ 2025/03/31";
    r.DataPath = "/srv/Rendo/Data/0003";
    r.VerText = "13版";
    r.VerMajor = 9;
    return r;
}

}  // namespace

TEST(DataGridLineTest, ANamedLineShowsItsYearPeriodAndFolderUnderTheDataFolder) {
    // The data folder "/SRV/rendo" differs in letter case from the path "/srv/Rendo/Data/0003",
    // yet the folder cell still becomes "~/Data/0003".
    const TDataGridLine line = MakeDataGridLine(Named(), "/SRV/rendo");
    EXPECT_EQ(line.No, "3");
    EXPECT_EQ(line.Code, "A001");
    EXPECT_EQ(line.Name, "サンプル商事");
    EXPECT_EQ(line.Nendo, "12 期");
    EXPECT_EQ(line.Period, "2024/04/01 ～ 2025/03/31");
    EXPECT_EQ(line.Folder, "~/Data/0003");
    EXPECT_EQ(line.Version, "13版");
    EXPECT_FALSE(line.Free || line.Damaged || line.Greyed);
}

TEST(DataGridLineTest, FreeChildDamagedAndGreyedLines) {
    // An empty name and both placeholder names make a free line, which shows no year and only the
    // separator as its period.
    for (const char* name : {"", "空き領域", "新しい領域"}) {
        TDataListRec r = Named();
        r.EntText = r.DispName = name;
        const TDataGridLine line = MakeDataGridLine(r, "");
        EXPECT_TRUE(line.Free) << name;
        EXPECT_EQ(line.Nendo, "") << name;
        EXPECT_EQ(line.Period, "～") << name;
    }
    TDataListRec child = Named();
    // A row with a RowNo of 2 shows no number.
    child.RowNo = 2;
    EXPECT_EQ(MakeDataGridLine(child, "").No, "");

    TDataListRec r = Named();
    r.DataStatus = 1;
    EXPECT_TRUE(MakeDataGridLine(r, "").Damaged);
    r.UpdateLock = 1;
    EXPECT_FALSE(MakeDataGridLine(r, "").Greyed);  // data of this generation needs no upgrade
    // The same update lock greys the line only once the major version drops from 9 to 8.
    r.VerMajor = 8;
    EXPECT_TRUE(MakeDataGridLine(r, "").Greyed);
}

TEST(DataGridLineTest, ReplaceFolderIgnoresLetterCaseAndKeepsTheRest) {
    // Both "/Data" and "/DATA" match "/data", so each is replaced: "/Data/a/DATA/b" becomes
    // "~/a~/b".
    EXPECT_EQ(ReplaceFolder("/Data/a/DATA/b", "/data", "~"), "~/a~/b");
    EXPECT_EQ(ReplaceFolder("/x/y", "", "~"), "/x/y");
    EXPECT_EQ(ReplaceFolder("/x/y", "/z", "~"), "/x/y");
}
