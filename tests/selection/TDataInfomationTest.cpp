/*
 * Checks how TDataInfomation builds the summary of a data set from its database, reads and writes
 * the data information file beside it, marks it in use and free, and takes and returns shared
 * copies. Every test first logs on as the full operator, then works on rows 1 to 3 of the sample
 * installation through Folder(). The installation is made once for the whole program, so a test
 * that changes a row's file wraps it in a FileRestorer first. Several tests end by checking that
 * the data module's data attachment is closed, so no step leaves a data set open behind it.
 */
#include "TDataInfomation.h"

#include <filesystem>
#include <functional>

#include "AtomicFile.h"
#include "CompanyFiles.h"
#include "Cp932.h"
#include "IniFile.h"
#include "SampleInstallationFixture.h"

using namespace rendo;
using namespace rendo::test;
namespace fs = std::filesystem;

namespace {

// Fixture for the tests in this file; the only thing it adds to the shared installation test is a
// logged-on operator and a helper for reading single keys.
class TDataInfomationTest : public SampleInstallationTest {
protected:
    // The full operator must be logged on: ConnectDataSetInUse writes that operator's code,
    // 100000011, and name into the file, and IsUseData checks the rights of whoever is logged on.
    void SetUp() override {
        SampleInstallationTest::SetUp();
        ASSERT_TRUE(LogOnFull());
    }
    static std::string IniValue(const std::string& folder, const char* section, const char* key) {
        return IniFile(DataInfoFile(folder)).ReadString(section, key, "<none>");
    }
};

}  // namespace

TEST_F(TDataInfomationTest, TheSummaryFromTheDatabaseMatchesWhatTheDataSetWasMadeWith) {
    TDataInfomation info(ctx);
    TDataInfomationRec fromDb;
    // The empty first argument is passed in every call of this kind here; the summary is read from
    // row 1's database, and the attachment is dropped before the file beside it is read.
    ASSERT_TRUE(info.GetDataInfoRec({}, Folder(1), fromDb));
    dm->AccDatDisconnect(Folder(1));
    TDataInfomationRec made = ReadDataInfoFile(Folder(1));
    made.Status = fromDb.Status;  // the state is the file's own
    made.OpCode = fromDb.OpCode;
    made.OpName = fromDb.OpName;
    EXPECT_EQ(fromDb, made);
    // The seeded sample data set in row 1 has two branches and four departments.
    EXPECT_EQ(fromDb.SitenCnt, 2);
    EXPECT_EQ(fromDb.BumonCnt, 4);
    EXPECT_EQ(fromDb.VerText, "17版");  // 9.2 named by the installed product's registry entry
    EXPECT_GT(fromDb.Siwake, 0);
}

// The file is taken away on purpose, and the restorer puts back its exact bytes when the test
// ends.
TEST_F(TDataInfomationTest, AMissingFileIsWrittenAfreshAsFree) {
    FileRestorer keep(DataInfoFile(Folder(2)));
    fs::remove(DataInfoFile(Folder(2)));
    TDataInfomation info(ctx);
    TDataInfomationRec rec;
    // With no file but a database, ReadIniFile writes a new file from the database, marked free:
    // STATUS is 1 and no OPCODE key is written.
    ASSERT_TRUE(info.ReadIniFile({}, Folder(2), rec));
    EXPECT_EQ(rec.Status, dsFree);
    EXPECT_EQ(rec.OpCode, 0);
    EXPECT_EQ(rec.Shougou, "株式会社みらい設立");
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "STATUS"), "1");
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "OPCODE"), "<none>");
    EXPECT_EQ(IniValue(Folder(2), "DATAINFO", "VERSION1"), "9.2.1");
    // Building the file from the database must not leave the data module connected to it.
    EXPECT_FALSE(dm->IBDatabaseDAT.Connected());
}

// An empty temporary folder has neither a database nor a file, so there is nothing to build a
// record from.
TEST_F(TDataInfomationTest, NeitherDatabaseNorFileIsNothingToRead) {
    test::TempDir empty;
    TDataInfomation info(ctx);
    TDataInfomationRec rec;
    // The call fails, and it creates no file in the empty folder.
    EXPECT_FALSE(info.ReadIniFile({}, empty.Path().string(), rec));
    EXPECT_FALSE(fs::exists(DataInfoFile(empty.Path().string())));
}

TEST_F(TDataInfomationTest, OpeningMarksTheDataSetInUseAndReleasingFreesItKeepingTheSharedState) {
    FileRestorer keep(DataInfoFile(Folder(2)));
    // Preset the shared state as taken by operator code 100000012, so the test can show that
    // opening and releasing leave it alone.
    ASSERT_TRUE(WriteShareStatusKeys(Folder(2), ssTaken, 100000012, "担当者"));

    // Opening writes STATUS 2 with the logged-on operator's code and name, while both SHARE_ keys
    // keep the values written above.
    ASSERT_TRUE(ConnectDataSetInUse(ctx, {}, Folder(2)));
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "STATUS"), "2");
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "OPCODE"), "100000011");
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "OPERATOR"), "管理者");
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "SHARE_STATUS"), "2");
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "SHARE_OPCODE"), "100000012");

    // Releasing sets STATUS back to 1 and removes OPCODE entirely, but SHARE_STATUS still reads 2.
    ReleaseDataSet(ctx, Folder(2));
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "STATUS"), "1");
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "OPCODE"), "<none>");
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "SHARE_STATUS"), "2");
}

// Marked in use, the file keeps the journal counts it held (they are taken beside the work);
// freed, it holds the database's own again, byte for byte the file the data set was made with.
TEST_F(TDataInfomationTest, InUseTheFileKeepsItsJournalCountsAndFreedItHasTheDatabasesOwn) {
    FileRestorer keep(DataInfoFile(Folder(2)));
    std::string made;
    // The bytes the installation wrote are kept so the freed file can be compared with them
    // exactly.
    ASSERT_TRUE(ReadWholeFile(DataInfoFile(Folder(2)), made));
    TDataInfomationRec stale = ReadDataInfoFile(Folder(2));
    stale.Siwake = 1;
    stale.TotalSiwake = 2;
    // Journal counts of 1 and 2 can be told apart from the database's real counts.
    ASSERT_TRUE(WriteDataInfoFile(Folder(2), TDataInfoSection::Both, stale));

    ASSERT_TRUE(ConnectDataSetInUse(ctx, {}, Folder(2)));
    EXPECT_EQ(IniValue(Folder(2), "DATASTS", "STATUS"), "2");
    // While the data set is in use, the counts written just above stay in the file.
    EXPECT_EQ(IniValue(Folder(2), "DATAINFO", "SIWAKE"), "1");
    EXPECT_EQ(IniValue(Folder(2), "DATAINFO", "TOTALSIWAKE"), "2");
    ReleaseDataSet(ctx, Folder(2));
    std::string freed;
    ASSERT_TRUE(ReadWholeFile(DataInfoFile(Folder(2)), freed));
    // Releasing rewrites the summary from the database, giving back the original bytes.
    EXPECT_EQ(freed, made);
    EXPECT_FALSE(dm->IBDatabaseDAT.Connected());
}

TEST_F(TDataInfomationTest, StoringTheNameCutsItAndABlankNameKeepsTheStoredOne) {
    TDataInfomation info(ctx);
    TDataInfomationRec original;
    // Kept so the row can be put back as it was at the end of the test.
    ASSERT_TRUE(info.GetDataInfoRec({}, Folder(3), original));
    dm->AccDatDisconnect(Folder(3));

    TDataInfomationRec rec;
    // A 45-character name with two spaces on each side: it is trimmed to 45 characters and then
    // cut to 38, so 38 Ns are stored.
    rec.DataListName = "  " + std::string(45, 'N') + "  ";
    rec.UpdateLock = 1;
    ASSERT_TRUE(info.UpdateDataInfomation({}, Folder(3), rec));
    TDataInfomationRec stored;
    ASSERT_TRUE(info.GetDataInfoRec({}, Folder(3), stored));
    dm->AccDatDisconnect(Folder(3));
    EXPECT_EQ(stored.DataListName, std::string(38, 'N'));
    EXPECT_EQ(stored.UpdateLock, 1);

    // A name of only blanks counts as no name, so the stored 38 Ns stay, while UpdateLock is still
    // written, this time as 0.
    rec.DataListName = " ";
    rec.UpdateLock = 0;
    ASSERT_TRUE(info.UpdateDataInfomation({}, Folder(3), rec));
    ASSERT_TRUE(info.GetDataInfoRec({}, Folder(3), stored));
    dm->AccDatDisconnect(Folder(3));
    EXPECT_EQ(stored.DataListName, std::string(38, 'N'));
    EXPECT_EQ(stored.UpdateLock, 0);

    // Put the row back, because the installation's database is shared with later tests.
    ASSERT_TRUE(info.UpdateDataInfomation({}, Folder(3), original));
    EXPECT_FALSE(dm->IBDatabaseDAT.Connected());
}

TEST_F(TDataInfomationTest, OnlyAnOperatorWithEveryBranchMayUseTheDataSet) {
    // The full operator may use row 3; no warning box is shown in this case.
    EXPECT_TRUE(TDataInfomation(ctx).IsUseData(Folder(3)));  // full rights
    ASSERT_TRUE(LogOn(kSampleRestrictedOperator, SampleInstallation::Get().restrictedPassword));
    // The restricted operator has job level 1.
    EXPECT_EQ(dm->JobLevel, 1);
    EXPECT_TRUE(TDataInfomation(ctx).IsUseData(Folder(1)));
    EXPECT_TRUE(boxes.Boxes().empty());
    // Row 3 is refused for this operator, and exactly one warning box is shown.
    EXPECT_FALSE(TDataInfomation(ctx).IsUseData(Folder(3)));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Warning);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "このデータを扱う権限がありません。\r\r権限を付与するには、管理者でログインし「オペレータ登録」より"
              "[選択中のデータを処理します]にチェックを入れて下さい。");
    EXPECT_FALSE(dm->IBDatabaseDAT.Connected());
}

TEST_F(TDataInfomationTest, SharedDataIsTakenAndReturned) {
    test::TempDir dir;
    const std::string share = dir.File("share/sv0001");
    const std::string work = dir.File("work/0060");
    // Copies row 2's database files into a share folder in the temporary directory, so the
    // installation's own row is never taken.
    ASSERT_TRUE(CopyCompanyDatabaseFiles(Folder(2), share));
    TDataInfomation info(ctx);

    // The last argument chooses how a failure is reported: with false a failure throws
    // ESharedDataError, with true it comes back as -1 or 0, as the damaged-share test shows.
    // Success is 1.
    ASSERT_EQ(info.CopySharedToLocal(share, work, false), 1);
    EXPECT_TRUE(fs::exists(CompanyDatabaseFile(work)));
    for (const std::string& folder : {share, work}) {
        const TDataInfomationRec rec = ReadDataInfoFile(folder);
        // After taking, both the share and the working copy say free but taken by the logged-on
        // operator's code.
        EXPECT_EQ(rec.Status, dsFree) << folder;
        EXPECT_EQ(rec.ShareStatus, ssTaken) << folder;
        EXPECT_EQ(rec.ShareOpCode, 100000011) << folder;
    }
    // Taken already: the copy is made for reading, but the taking is refused.
    EXPECT_EQ(info.CopySharedToLocal(share, dir.File("other"), true), -1);
    EXPECT_TRUE(fs::exists(CompanyDatabaseFile(dir.File("other"))));

    // Returning clears the taken mark and the operator code in both folders.
    ASSERT_EQ(info.CopyLocalToShared(share, work, false), 1);
    for (const std::string& folder : {share, work}) {
        const TDataInfomationRec rec = ReadDataInfoFile(folder);
        EXPECT_EQ(rec.Status, dsFree) << folder;
        EXPECT_EQ(rec.ShareStatus, ssNotTaken) << folder;
        EXPECT_EQ(rec.ShareOpCode, 0) << folder;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TDataInfomationTest, ADamagedOrMissingShareIsNotTaken) {
    test::TempDir dir;
    const std::string share = dir.File("share/sv0001");
    ASSERT_TRUE(CopyCompanyDatabaseFiles(Folder(2), share));
    // Marks the share damaged so that taking it must be refused.
    ASSERT_TRUE(WriteStatusKeys(share, dsDamaged, 0, ""));
    TDataInfomation info(ctx);
    // Damaged gives -1 when quiet, and an exception with the message below when not.
    EXPECT_EQ(info.CopySharedToLocal(share, dir.File("work"), true), -1);
    EXPECT_THROW_MESSAGE(info.CopySharedToLocal(share, dir.File("work"), false), ESharedDataError,
                         "共有サーバー上のデータが破損しているため、共有データの取得を中止します。\r"
                         "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。");
    // A share folder that does not exist gives 0 when quiet, and an exception when not.
    EXPECT_EQ(info.CopySharedToLocal(dir.File("gone"), dir.File("work"), true), 0);
    EXPECT_THROW_MESSAGE(info.CopySharedToLocal(dir.File("gone"), dir.File("work"), false), ESharedDataError,
                         "共有サーバーが起動していない、接続が切断されている \rまたは 共有サーバー上のデータ領域が"
                         "削除された可能性があります。\r処理を中止します。");
    // None of the four refused calls left a database in the working folder.
    EXPECT_FALSE(fs::exists(CompanyDatabaseFile(dir.File("work"))));
}

TEST_F(TDataInfomationTest, AVanishedShareIsMadeAgainWhenReturning) {
    test::TempDir dir;
    const std::string work = dir.File("work");
    ASSERT_TRUE(CopyCompanyDatabaseFiles(Folder(2), work));
    TDataInfomation info(ctx);
    // Returning to a share folder that is gone still succeeds: one message box is shown, then the
    // share is made again from the working copy and marked free.
    EXPECT_EQ(info.CopyLocalToShared(dir.File("share/sv0002"), work, false), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "共有サーバー上のデータ領域が削除された可能性があります。\r現在の領域設定情報でデータ領域を作成します。");
    EXPECT_TRUE(fs::exists(CompanyDatabaseFile(dir.File("share/sv0002"))));
    EXPECT_EQ(ReadDataInfoFile(dir.File("share/sv0002")).Status, dsFree);
}

TEST_F(TDataInfomationTest, RefreshingTakesTheSummaryFromTheDatabaseAndKeepsTheState) {
    FileRestorer keep(DataInfoFile(Folder(2)));
    TDataInfomationRec stale = ReadDataInfoFile(Folder(2));
    // State 3, written with operator 12's code and name, must survive the refresh; the old name
    // and the journal count of 1 must not.
    stale.Status = dsDataLock;
    stale.OpCode = 100000012;
    stale.OpName = "担当者";
    stale.Shougou = "古い名前";
    stale.Siwake = 1;
    ASSERT_TRUE(WriteDataInfoFile(Folder(2), TDataInfoSection::Both, stale));
    // Row 1 is connected first, so the refresh of row 2 has to work without using that open
    // attachment.
    ASSERT_TRUE(dm->fnAccDatConnected({}, Folder(1)));  // another data set is open meanwhile

    // Only the DATAINFO section is refreshed, so the DATASTS values, compared as a tuple below,
    // stay as written.
    ASSERT_TRUE(TDataInfomation(ctx).RefreshIniFile({}, Folder(2), TDataInfoSection::DataInfo));
    const TDataInfomationRec now = ReadDataInfoFile(Folder(2));
    EXPECT_EQ(now.Shougou, "株式会社みらい設立");
    EXPECT_GT(now.Siwake, 1);
    EXPECT_EQ((std::tuple{now.Status, now.OpCode, now.OpName}), (std::tuple{3, 100000012, std::string("担当者")}));
}

// The details and the list refresh another data set while the chosen one is open for work: the
// open one keeps its very attachment.
TEST_F(TDataInfomationTest, WorkOnAnotherDataSetNeverLetsTheOpenOneGo) {
    FileRestorer keep(DataInfoFile(Folder(2)));
    // The database file the data module must still name after each piece of work.
    const std::string openName = Folder(1) + "/rwacc.fdb";
    const struct {
        const char* what;
        std::function<bool()> work;
    } cases[] = {
        {"refresh", [&] { return TDataInfomation(ctx).RefreshIniFile({}, Folder(2), TDataInfoSection::DataInfo); }},
        {"update", [&] { return TDataInfomation(ctx).UpdateDataInfomation({}, Folder(2), ReadDataInfoFile(Folder(2))); }},
        {"first read, which writes the missing file", [&] {
             // Removing the file makes ReadIniFile take its path that writes the file from the
             // database.
             fs::remove(DataInfoFile(Folder(2)));
             TDataInfomationRec rec;
             return TDataInfomation(ctx).ReadIniFile({}, Folder(2), rec);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens row 1 afresh and notes the attachment pointer, so any reconnect made by
        // the work would show as a different pointer.
        ASSERT_TRUE(dm->fnAccDatConnected({}, Folder(1)));
        Firebird::IAttachment* const attachment = dm->IBDatabaseDAT.Attachment();
        ASSERT_TRUE(c.work());
        EXPECT_EQ(dm->IBDatabaseDAT.Attachment(), attachment);
        EXPECT_EQ(dm->IBDatabaseDAT.DatabaseName(), openName);
        // Reading the company information through the kept attachment gives row 1's name, not row
        // 2's.
        ASSERT_TRUE(dm->fnGetAccInfo());
        EXPECT_EQ(ctx.Selected.AccInf.SHOUGOU, "サンプル商事株式会社");
        // Closed at the end of each round, so the next case starts from an unconnected module.
        dm->AccDatDisconnect();
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}
