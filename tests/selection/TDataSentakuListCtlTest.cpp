/*
 * Checks the data list control on the sample installation: how Execute orders and filters its
 * rows, how rows are found by number or by path, how working folders map back to their shared
 * rows, how extra rows past the numbered folders are packed and deleted, and how shared data is
 * taken and returned. Tests change the system database directly through ExecSystem to set up
 * shared or extra rows. They put those rows back with FreeRow or a delete, because every test uses
 * the same installation.
 */
#include "TDataSentakuListCtl.h"

#include <filesystem>
#include <set>

#include "CompanyFiles.h"
#include "DataInfoFile.h"
#include "DataListConditions.h"
#include "SampleInstallationFixture.h"

using namespace rendo;
using namespace rendo::test;
namespace fs = std::filesystem;

namespace {

// The sample installation fills 12 rows with named data sets out of 120 numbered rows; rows with
// higher numbers are extra rows.
constexpr int kDataSets = 12;
constexpr int kBoundary = 120;

class TDataSentakuListCtlTest : public SampleInstallationTest {
protected:
    // Each test needs a logged-on full operator before it reads the list.
    void SetUp() override {
        SampleInstallationTest::SetUp();
        ASSERT_TRUE(LogOnFull());
    }

    //! Gives a free row back its original state.
    void FreeRow(int rec) const {
        // Clears the entry fields and flags and points PASNAME back at the row's own numbered
        // folder, then removes any child lines of the row.
        ExecSystem("UPDATE DATALIST SET ENTTEXT='', SHOUGOU='', NETDRIVE=0, KYOYULOCK=0, GASSAN=0, UPDATE_LOCK=0,"
                   " PASNAME='" + Folder(rec) + "' WHERE REC=" + std::to_string(rec));
        ExecSystem("DELETE FROM CHILD_DATALIST WHERE REC=" + std::to_string(rec));
    }
};

}  // namespace

TEST_F(TDataSentakuListCtlTest, NamedDataSetsComeFirstInTheirOrderAndFreeRowsAfter) {
    TDataSentakuListCtl list(ctx);
    // Sort 3 puts named rows first, ordered by Nendo and then Rec, and free rows after them, so
    // free row i sits at index i-1.
    ASSERT_TRUE(list.Execute(3));
    ASSERT_EQ(list.Rows.size(), static_cast<size_t>(kBoundary));
    for (size_t i = 0; i < list.Rows.size(); ++i) {
        const TDataListRec& r = list.Rows[i].Row;
        if (i < kDataSets) {
            EXPECT_FALSE(r.EntText.empty()) << i;
            if (i > 0) {
                const TDataListRec& before = list.Rows[i - 1].Row;
                EXPECT_TRUE(before.Nendo < r.Nendo || (before.Nendo == r.Nendo && before.Rec < r.Rec)) << i;
            }
        } else {
            EXPECT_TRUE(r.EntText.empty()) << i;
            EXPECT_EQ(r.Rec, static_cast<int32_t>(i) + 1) << i;
        }
    }
    const TDataListRec& first = list.Rows[0].Row;
    // For a row that is not shared, the working path is the data path itself and the shown name is
    // the entry text.
    EXPECT_EQ(first.LocalPath, first.DataPath);
    EXPECT_EQ(first.DispName, first.EntText);

    ASSERT_TRUE(list.Execute(1, true));  // by row, descending, free rows among them
    EXPECT_EQ(list.Rows.front().Row.Rec, kBoundary);
    // FilterMode 1 keeps only the 12 named rows; FilterMode 2 keeps only the 108 free ones (120 -
    // 12).
    list.FilterMode = 1;
    ASSERT_TRUE(list.Execute(2));
    EXPECT_EQ(list.Rows.size(), static_cast<size_t>(kDataSets));
    list.FilterMode = 2;
    ASSERT_TRUE(list.Execute(1));
    EXPECT_EQ(list.Rows.size(), static_cast<size_t>(kBoundary - kDataSets));
}

TEST_F(TDataSentakuListCtlTest, TheExportsConditionsKeepCorporationsOfThisGeneration) {
    TDataSentakuListCtl list(ctx);
    list.FilterMode = 1;
    ASSERT_TRUE(list.Execute(1));
    // The selection arguments the export is given are parsed, and their conditions are applied to
    // the named rows; seven data sets remain.
    const TDataSelectionParams params = ParseDataSelectionParams(
        {"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0", "DataVerMajor=9"});
    std::set<std::string> names;
    for (const auto& r : FilterDataList(list.Rows, params.Conditions)) names.insert(r.Row.EntText);
    EXPECT_EQ(names, (std::set<std::string>{"サンプル商事", "みらい設立", "途中開始産業", "医療法人青葉会",
                                            "　㈱記号&<>\"'①～　", "空白科目", "決算期変更"}));
}

TEST_F(TDataSentakuListCtlTest, RowsAreFoundByNumberAndByPath) {
    TDataSentakuListCtl list(ctx);
    TDataListRec row;
    ASSERT_TRUE(list.GetDataListRecord(2, 0, row));
    EXPECT_EQ(row.Shougou, "株式会社みらい設立");
    EXPECT_EQ(row.DataPath, Folder(2));
    // Row 999 is not in the list.
    EXPECT_FALSE(list.GetDataListRecord(999, 0, row));
    TDataSentakuRec byPath;
    ASSERT_TRUE(list.GetDataListRecord(Folder(2), byPath));
    EXPECT_EQ(byPath.Row.Rec, 2);
    EXPECT_EQ(list.IsDataPathToroku(Folder(2)), 1);
    EXPECT_EQ(list.IsDataPathToroku("/not/registered"), 0);
    // Number 1 yields 121, one past the 120 numbered rows.
    EXPECT_EQ(list.GetDataFolderName(1), kBoundary + 1);
}

TEST_F(TDataSentakuListCtlTest, WorkingPathsMapBackToTheirSharedRow) {
    struct Case {
        std::string path;
        std::string share;
        int32_t kyoyuLock, netDrive;
    };
    // Turns row 50 into a shared row whose data lives on a server path, so its numbered folder
    // becomes a working copy.
    ExecSystem("UPDATE DATALIST SET NETDRIVE=1, KYOYULOCK=1, PASNAME='/srv/share/sv0005' WHERE REC=50");
    const Case cases[] = {
        {Folder(3), Folder(3), 0, 0},                        // a data path of the list
        {"/tmp/elsewhere/x", "/tmp/elsewhere/x", 0, 0},      // neither listed nor numbered
        {Folder(50), "/srv/share/sv0005", 1, 1},             // the working copy of row 50
        {Folder(50) + "/kobe", "/srv/share/sv0005/kobe", 1, 1},  // a sub-data set's working copy
    };
    TDataSentakuListCtl list(ctx);
    for (const auto& c : cases) {
        std::string share;
        // The outputs start at -1, so a call that left them unset would fail the comparisons.
        int32_t kyoyu = -1, net = -1;
        EXPECT_TRUE(list.ConvLocalPathToSharePath(c.path, share, kyoyu, net)) << c.path;
        EXPECT_EQ(share, c.share) << c.path;
        EXPECT_EQ(kyoyu, c.kyoyuLock) << c.path;
        EXPECT_EQ(net, c.netDrive) << c.path;
    }
    std::string share;
    int32_t kyoyu = 0, net = 0;
    // A path of only blanks maps to nothing.
    EXPECT_FALSE(list.ConvLocalPathToSharePath(" ", share, kyoyu, net));

    TDataListRec row;
    ASSERT_TRUE(list.GetDataListRecord(50, 0, row));
    EXPECT_EQ(row.LocalPath, Folder(50));
    EXPECT_EQ(row.NetDrive, 1);
    // Gives row 50 back its free state for later tests.
    FreeRow(50);
}

TEST_F(TDataSentakuListCtlTest, ExtraRowsCloseTheirGapsAndGoWithTheirDataSet) {
    // Inserts rows with gaps between them (125, 131, 140), all pointing at the same path.
    for (int rec : {125, 131, 140})
        ExecSystem("INSERT INTO DATALIST (REC, GROUPID, ENTTEXT, PASNAME) VALUES (" + std::to_string(rec) +
                   ", 10000, '追加', '/extra/path')");
    TDataSentakuListCtl list(ctx);
    // Renumbers the extra rows to follow 120 directly, 121 to 123, in their old order.
    ASSERT_TRUE(list.CloseExtraRowGaps());
    list.FilterMode = 1;
    ASSERT_TRUE(list.Execute(1));
    std::vector<int32_t> extra;
    for (const auto& r : list.Rows)
        if (r.Row.Rec > kBoundary) extra.push_back(r.Row.Rec);
    EXPECT_EQ(extra, (std::vector<int32_t>{121, 122, 123}));

    TDataListRec row;
    row.Rec = 121;
    row.DataPath = "/extra/path";
    // Deleting one extra row takes with it every extra row that shares its path, leaving only the
    // 12 named rows.
    ASSERT_TRUE(list.DeleteDataListRecord(row));
    ASSERT_TRUE(list.Execute(1));
    EXPECT_EQ(list.Rows.size(), static_cast<size_t>(kDataSets));
}

TEST_F(TDataSentakuListCtlTest, ANewSharedFolderFollowsTheHighestOne) {
    TDataSentakuListCtl list(ctx);
    // With no server rows yet, the first folder is sv0001.
    EXPECT_EQ(list.NewSharedFolderName("/share", "S", 1), "sv0001");
    TDataListRec row;
    row.Rec = 1;
    row.DataPath = "/share/sv0012";
    ASSERT_TRUE(list.UpdateServerDataListRecord("S", row));
    row.Rec = 2;
    row.DataPath = "/share/sv0003";
    ASSERT_TRUE(list.UpdateServerDataListRecord("S", row));
    // With sv0012 and sv0003 in use, the new name follows the highest, 12, rather than the count
    // of rows.
    EXPECT_EQ(list.NewSharedFolderName("/share", "S", 1), "sv0013");
    ASSERT_TRUE(list.ServerExecute("S"));
    ASSERT_EQ(list.ServerRows.size(), 2u);
    EXPECT_EQ(list.ServerRows[0].Row.DispName, "空き領域");
    // Empties the server list so that later tests start without server rows.
    ExecSystem("DELETE FROM SERVERDATALIST");
}

TEST_F(TDataSentakuListCtlTest, SharedDataIsTakenToItsWorkingFolderAndReturned) {
    test::TempDir dir;
    const std::string share = dir.File("share/sv0001");
    ASSERT_TRUE(CopyCompanyDatabaseFiles(Folder(2), share));
    // Makes row 60 a shared row whose data lives in the temporary share.
    ExecSystem("UPDATE DATALIST SET ENTTEXT='共有', NETDRIVE=1, PASNAME='" + share + "' WHERE REC=60");

    TDataSentakuListCtl list(ctx);
    TDataSentakuRec r;
    // The shared row reads back with the share as its data path and row 60's numbered folder as
    // its working path.
    ASSERT_EQ(list.ReadSharedRow(Folder(60), r), 1);
    EXPECT_EQ(r.Row.DataPath, share);
    EXPECT_EQ(r.Row.LocalPath, Folder(60));
    // Taking copies the database into Folder(60), marks the share taken and sets the row's lock
    // flag, which the conversion below reports as 1.
    ASSERT_EQ(list.TakeSharedData(r, true), 1);
    EXPECT_TRUE(fs::exists(CompanyDatabaseFile(Folder(60))));
    EXPECT_EQ(ReadDataInfoFile(share).ShareStatus, ssTaken);
    std::string shared;
    int32_t kyoyu = 0, net = 0;
    ASSERT_TRUE(list.ConvLocalPathToSharePath(Folder(60), shared, kyoyu, net));
    EXPECT_EQ((std::tuple{shared, kyoyu, net}), (std::tuple{share, 1, 1}));
    EXPECT_EQ(r.Row.EntText, "みらい設立");  // the name the shared data set carries

    // Returning clears the share's taken mark and the row's lock flag.
    ASSERT_EQ(list.ReturnSharedData(r, true), 1);
    EXPECT_EQ(ReadDataInfoFile(share).ShareStatus, ssNotTaken);
    ASSERT_TRUE(list.ConvLocalPathToSharePath(Folder(60), shared, kyoyu, net));
    EXPECT_EQ(kyoyu, 0);
    EXPECT_TRUE(boxes.Boxes().empty());

    // Removes the working copy and frees the row, because the installation is shared.
    fs::remove_all(Folder(60));
    FreeRow(60);
}

TEST_F(TDataSentakuListCtlTest, DamagedSharedDataIsNotTaken) {
    test::TempDir dir;
    const std::string share = dir.File("share/sv0001");
    ASSERT_TRUE(CopyCompanyDatabaseFiles(Folder(2), share));
    // The share is marked damaged by operator code 100000012, which the message shows as 12.
    ASSERT_TRUE(WriteStatusKeys(share, dsDamaged, 100000012, "担当者"));
    ExecSystem("UPDATE DATALIST SET ENTTEXT='共有', NETDRIVE=1, PASNAME='" + share + "' WHERE REC=61");

    TDataSentakuListCtl list(ctx);
    TDataSentakuRec r;
    ASSERT_EQ(list.ReadSharedRow(Folder(61), r), 1);
    // Taking refuses with -1 and one message box that names the folder, the operator and the
    // operator's name.
    EXPECT_EQ(list.TakeSharedData(r, true), -1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "選択データの状態");
    EXPECT_EQ(boxes.Boxes()[0].text,
              "【データフォルダ】\r" + share + "\r【オペレータ】\r12\r【オペレータ名】\r担当者\r\r"
              "共有サーバー上のデータが破損しているため、共有データの取得を中止します。\r"
              "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。");
    EXPECT_FALSE(fs::exists(CompanyDatabaseFile(Folder(61))));
    FreeRow(61);
}
