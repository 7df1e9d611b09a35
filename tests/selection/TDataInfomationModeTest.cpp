#include <filesystem>

#include <gtest/gtest.h>

#include "ConnectionSettings.h"
#include "DataInfoFile.h"
#include "TDataInfomation.h"
#include "TempDir.h"

using namespace rendo;

// On a database server the state lives in the data list and the server's attachments: no mode but
// stand-alone and the modes above 2 may leave a file beside a data set.
TEST(TDataInfomationMode, OnlyStandAloneAndTheModesAbove2WriteFiles) {
    struct Case {
        int mode;
        bool writes;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string folder = dir.Path().string();
        TSessionContext ctx;
        TDataInfomation info(ctx);
        info.PlaceMode = c.mode;
        TDataInfomationRec rec;
        rec.Shougou = "会社";
        EXPECT_TRUE(info.WriteIniFile(folder, TDataInfoSection::Both, rec)) << c.mode;
        EXPECT_EQ(std::filesystem::exists(DataInfoFile(folder)), c.writes) << c.mode;
        std::filesystem::remove(DataInfoFile(folder));
        EXPECT_TRUE(info.SetStatus(folder, dsInUse)) << c.mode;
        EXPECT_TRUE(info.SetShareStatus(folder, ssTaken)) << c.mode;
        EXPECT_EQ(std::filesystem::exists(DataInfoFile(folder)), c.writes) << c.mode;
    }
}

TEST(TDataInfomationMode, ReadingAnEmptyPathGivesAFreshRecord) {
    TSessionContext ctx;
    TDataInfomation info(ctx);
    TDataInfomationRec rec;
    rec.Status = dsDamaged;
    EXPECT_TRUE(info.ReadIniFile({}, "  ", rec));
    EXPECT_EQ(rec, TDataInfomationRec{});
}

TEST(OperatorNumber, IsTheCodeWithoutTheGroupPart) {
    EXPECT_EQ(OperatorNumber(100000011, 10000), 11);
    EXPECT_EQ(OperatorNumber(10005, 1), 5);
    EXPECT_EQ(OperatorNumber(12, 0), 12);  // no groups: nothing to take off
}
