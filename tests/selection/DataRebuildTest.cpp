#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DataInfoFile.h"
#include "DataModuleFixture.h"
#include "DataRebuild.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "TDataInfomation.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

int64_t Count(const std::string& file, const std::string& table) {
    return test::QueryInteger(file, "SELECT COUNT(*) FROM " + table);
}

std::vector<fs::path> FolderFiles(const std::string& folder) {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

using DataRebuildTest = test::DataModuleFixture;

// The rebuilt database holds the same books, the old one is kept aside under a name with the time,
// nothing else is left in the folder, and a damaged mark is cleared; the program's own attachment
// is taken again afterwards.
TEST_F(DataRebuildTest, RebuildsKeepsACopyAsideAndFreesTheState) {
    const std::string path = ctx.Connection.SelectedDataPath;
    Exec(CompanyFile(), "CREATE TABLE T_KEPT (N INTEGER); COMMIT; INSERT INTO T_KEPT VALUES (7)");
    const int64_t accounts = Count(CompanyFile(), "RDB$RELATIONS");
    TDataInfomation(ctx).SetStatus(path, dsDamaged);
    const auto inode = [&] {
        struct stat st {};
        ::stat(CompanyFile().c_str(), &st);
        return st.st_ino;
    };
    const ino_t before = inode();
    ASSERT_TRUE(dm->fnAccDefConnected());
    ASSERT_TRUE(dm->fnAccDatConnected());

    const TRebuildResult result = RebuildDataSet(ctx, path);
    ASSERT_TRUE(result.Done) << result.Message;
    EXPECT_TRUE(dm->IBDatabaseDAT.Connected());
    EXPECT_NE(inode(), before) << "the restored file has taken the old one's place";
    ASSERT_FALSE(result.CopyAside.empty());
    EXPECT_EQ(Count(result.CopyAside, "T_KEPT WHERE N=7"), 1) << "the copy aside is the database as it was";
    EXPECT_NE(result.Message.find(result.CopyAside), std::string::npos) << "the operator is told where it is";
    EXPECT_NE(fs::path(result.CopyAside).filename().string().find("rwacc_before_rebuild_"), std::string::npos);
    EXPECT_EQ(Count(CompanyFile(), "RDB$RELATIONS"), accounts);
    EXPECT_EQ(Count(CompanyFile(), "T_KEPT WHERE N=7"), 1);
    EXPECT_EQ(ReadDataInfoFile(path).Status, dsFree);
    std::vector<fs::path> expected{fs::path(result.CopyAside).filename(), "rwacc.fdb", "rwacc.ini"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderFiles(path), expected);
}

// A state that someone holds is not the rebuild's to clear.
TEST_F(DataRebuildTest, AHeldStateStays) {
    const std::string path = ctx.Connection.SelectedDataPath;
    TDataInfomation(ctx).SetStatus(path, dsDataLock);
    const TRebuildResult result = RebuildDataSet(ctx, path);
    ASSERT_TRUE(result.Done) << result.Message;
    EXPECT_EQ(ReadDataInfoFile(path).Status, dsDataLock);
}

// Whatever stops the rebuild, the database stays exactly as it was and the operator is told so.
TEST_F(DataRebuildTest, AFailureLeavesTheDatabaseUntouched) {
    const std::string path = ctx.Connection.SelectedDataPath;
    Exec(CompanyFile(), "CREATE TABLE T_KEPT (N INTEGER); COMMIT; INSERT INTO T_KEPT VALUES (7)");
    {
        // Another attachment than the program's own: the helper's engine cannot have the file.
        TFbDatabase other("other");
        other.SetDatabaseName(CompanyFile());
        test::SetTestParams(other);
        other.Connect();
        const TRebuildResult result = RebuildDataSet(ctx, path);
        EXPECT_FALSE(result.Done);
        EXPECT_EQ(result.Message.rfind("データの再構築に失敗しました。\r元のデータは変更されていません。", 0), 0u) << result.Message;
        // A file the validation could not look at is not marked damaged, and not taken for sound
        // either: the rebuild replaces the books only with a file seen sound.
        EXPECT_EQ(dm->Validate(3, "", CompanyFile()), TDM::TValidation::NotSeen);
        EXPECT_TRUE(dm->ValidateDatabase(3, "", CompanyFile()));
    }
    EXPECT_EQ(Count(CompanyFile(), "T_KEPT WHERE N=7"), 1);
    for (const fs::path& name : FolderFiles(path))
        EXPECT_EQ(name.string().find(".rebuild"), std::string::npos) << name;

    // A folder without the database.
    const TRebuildResult missing = RebuildDataSet(ctx, dir.File("nothing"));
    EXPECT_FALSE(missing.Done);
    EXPECT_TRUE(missing.CopyAside.empty());
}

}  // namespace
}  // namespace rendo
