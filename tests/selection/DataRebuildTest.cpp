#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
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

struct stat StatOf(const std::string& file) {
    struct stat st {};
    ::lstat(file.c_str(), &st);
    return st;
}

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

class DataRebuildTest : public test::DataModuleFixture {
protected:
    void SetUp() override {
        test::DataModuleFixture::SetUp();
        path = ctx.Connection.SelectedDataPath;
        Exec(SystemFile(), "INSERT INTO DATALIST (REC, PASNAME, DATA_STATUS) VALUES (1, '" + path + "', 1)");
        Exec(CompanyFile(), "CREATE TABLE T_KEPT (N INTEGER); COMMIT; INSERT INTO T_KEPT VALUES (7)");
        ASSERT_TRUE(dm->fnAccDefConnected());
    }
    int64_t DataStatusInList() { return test::QueryInteger(SystemFile(), "SELECT DATA_STATUS FROM DATALIST WHERE REC=1"); }
    //! The books are as they were: the same file, holding what it held, open to everyone.
    void ExpectBooksUntouched(ino_t inode) {
        EXPECT_EQ(StatOf(CompanyFile()).st_ino, inode);
        EXPECT_EQ(Count(CompanyFile(), "T_KEPT WHERE N=7"), 1);
        for (const fs::path& name : FolderFiles(path))
            EXPECT_TRUE(name == "rwacc.fdb" || name == "rwacc.ini") << name << " is left behind";
    }
    std::string path;
};

// The rebuilt database holds the same books under the old file's owner, group and mode; the old
// one stays aside under a name with the time; nothing else is left in the folder; the damaged mark
// is cleared in the data information and in the data list; the program's own attachment is taken
// again afterwards.
TEST_F(DataRebuildTest, RebuildsKeepsTheOldFileAsideAndFreesTheState) {
    TDataInfomation(ctx).SetStatus(path, dsDamaged);
    ::chown(CompanyFile().c_str(), 4321, 4322);
    ::chmod(CompanyFile().c_str(), 0660);
    const int64_t relations = Count(CompanyFile(), "RDB$RELATIONS");
    const ino_t before = StatOf(CompanyFile()).st_ino;
    ASSERT_TRUE(dm->fnAccDatConnected());
    std::vector<std::string> steps;
    TRebuildFollow follow;
    follow.onStep = [&](const std::string& text) { steps.push_back(text); };

    const TRebuildResult result = RebuildDataSet(ctx, path, follow);
    ASSERT_TRUE(result.Done) << result.Message;
    EXPECT_TRUE(dm->IBDatabaseDAT.Connected());
    const struct stat now = StatOf(CompanyFile());
    EXPECT_NE(now.st_ino, before) << "the restored file has taken the old one's place";
    EXPECT_EQ(now.st_uid, 4321u);
    EXPECT_EQ(now.st_gid, 4322u);
    EXPECT_EQ(now.st_mode & 07777, 0660u);
    EXPECT_EQ(StatOf(result.CopyAside).st_ino, before) << "the copy aside is the old file itself";
    EXPECT_EQ(Count(result.CopyAside, "T_KEPT WHERE N=7"), 1) << "and it can be opened";
    EXPECT_NE(result.Message.find(result.CopyAside), std::string::npos) << "the operator is told where it is";
    EXPECT_TRUE(StartsWith(fs::path(result.CopyAside).filename().string(), "rwacc_before_rebuild_"));
    EXPECT_EQ(Count(CompanyFile(), "RDB$RELATIONS"), relations);
    EXPECT_EQ(Count(CompanyFile(), "T_KEPT WHERE N=7"), 1);
    EXPECT_EQ(ReadDataInfoFile(path).Status, dsFree);
    EXPECT_EQ(DataStatusInList(), 0) << "the line can be chosen again";
    std::vector<fs::path> expected{fs::path(result.CopyAside).filename(), "rwacc.fdb", "rwacc.ini"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderFiles(path), expected);
    EXPECT_GE(steps.size(), 4u) << "the progress window hears of every step";

    // A second rebuild in the same second keeps the first copy and names its own anew.
    const TRebuildResult again = RebuildDataSet(ctx, path);
    ASSERT_TRUE(again.Done) << again.Message;
    EXPECT_NE(again.CopyAside, result.CopyAside);
    EXPECT_EQ(StatOf(result.CopyAside).st_ino, before);
}

// A state that someone holds is not the rebuild's to clear.
TEST_F(DataRebuildTest, AHeldStateStays) {
    TDataInfomation(ctx).SetStatus(path, dsDataLock);
    const TRebuildResult result = RebuildDataSet(ctx, path);
    ASSERT_TRUE(result.Done) << result.Message;
    EXPECT_EQ(ReadDataInfoFile(path).Status, dsDataLock);
    EXPECT_EQ(DataStatusInList(), 1);
}

// Links planted at every name the rebuild could take in the next seconds are never followed: the
// file they point at stays as it was, and the rebuild takes a name nobody planted.
TEST_F(DataRebuildTest, PlantedLinksAreNeverFollowed) {
    const std::string victim = dir.File("private.txt");
    { std::ofstream(victim) << "private"; }
    ::chmod(victim.c_str(), 0600);
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t < now + 20; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        fs::create_symlink(victim, path + "/rwacc_before_rebuild_" + stamp + ".fdb");
        fs::create_symlink(victim, path + "/rwacc_before_rebuild_" + stamp + ".fdb.part");
    }
    const TRebuildResult result = RebuildDataSet(ctx, path);
    ASSERT_TRUE(result.Done) << result.Message;
    EXPECT_EQ(ReadText(victim), "private");
    EXPECT_EQ(StatOf(victim).st_mode & 07777, 0600u);
    EXPECT_FALSE(fs::is_symlink(result.CopyAside));
    EXPECT_FALSE(fs::is_symlink(CompanyFile()));
    EXPECT_EQ(Count(result.CopyAside, "T_KEPT WHERE N=7"), 1);
}

// Whatever stops the rebuild, the database stays exactly as it was, open to everyone, with no
// copy or work file left, and the operator is told the real cause.
TEST_F(DataRebuildTest, ARefusalOrAStopLeavesTheBooksUntouched) {
    const ino_t inode = StatOf(CompanyFile()).st_ino;
    {
        // Another attachment than the program's own: the engine opens a file for one process only,
        // so this stands for another program holding the books.
        TFbDatabase other("other");
        other.SetDatabaseName(CompanyFile());
        test::SetTestParams(other);
        other.Connect();
        const TRebuildResult result = RebuildDataSet(ctx, path);
        EXPECT_FALSE(result.Done);
        EXPECT_TRUE(StartsWith(result.Message, "このデータは他で使用されているため、再構築できません。")) << result.Message;
    }
    ExpectBooksUntouched(inode);

    TRebuildFollow stop;
    stop.stopRequested = [] { return true; };
    const TRebuildResult stopped = RebuildDataSet(ctx, path, stop);
    EXPECT_FALSE(stopped.Done);
    EXPECT_TRUE(StartsWith(stopped.Message, "データの再構築を中止しました。\r元のデータは変更されていません。")) << stopped.Message;
    ExpectBooksUntouched(inode);

    const TRebuildResult missing = RebuildDataSet(ctx, dir.File("nothing"));
    EXPECT_FALSE(missing.Done);
    EXPECT_TRUE(StartsWith(missing.Message, "データベースファイルが見つからないため")) << missing.Message;
    EXPECT_TRUE(missing.CopyAside.empty());

    // A file whose first page is not a database's.
    const std::string garbage = dir.File("garbage");
    fs::create_directories(garbage);
    { std::ofstream(garbage + "/rwacc.fdb") << std::string(16384, 'x'); }
    const TRebuildResult header = RebuildDataSet(ctx, garbage);
    EXPECT_FALSE(header.Done);
    EXPECT_TRUE(StartsWith(header.Message, "データベースファイルの先頭（ヘッダー）が壊れているため")) << header.Message;
    EXPECT_EQ(FolderFiles(garbage), (std::vector<fs::path>{"rwacc.fdb"}));
}

}  // namespace
}  // namespace rendo
