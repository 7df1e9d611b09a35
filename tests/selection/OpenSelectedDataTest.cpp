/*
 * Exercises opening the chosen data set after logon against the sample installation:
 * OpenSelectedData, the state check CheckDataSelectable, ChooseDataLine and ReleaseDataSet. Each
 * test logs on, points ctx.Connection.SelectedDataPath at a sample folder and checks the returned
 * result, the connected flag, the boxes recorded by the message double with any answers queued
 * beforehand, and the STATUS key in that folder's data information file. The STATUS values read
 * here are "1" once a set is free again, "2" while opened, "3" locked and "4" saving. Each test
 * that changes a folder's information file holds a FileRestorer on it.
 */
#include "OpenSelectedData.h"

#include "DataInfoFile.h"
#include "TDataInfomation.h"
#include "IniFile.h"
#include "SampleInstallationFixture.h"
#include "SelectionStateCheck.h"
#include "TDataSentakuListCtl.h"

using namespace rendo;
using namespace rendo::test;

namespace {

// The minimum passed to OpenSelectedData in these tests is "9.0.0", so this set always falls below
// it.
constexpr int kOldVersionSet = 9;  // data version 8.9.9

class OpenSelectedDataTest : public SampleInstallationTest {
protected:
    // Returns the stored text, or an empty string when the key is missing, so comparisons use "1"
    // rather than numbers.
    std::string Status(int rec) { return IniFile(DataInfoFile(Folder(rec))).ReadString("DATASTS", "STATUS", ""); }
};

}  // namespace

// Opening marks the set in use ("2"), and ReleaseDataSet returns it to "1"; the sample's version
// 9.2.1 meets the minimum.
TEST_F(OpenSelectedDataTest, APermittedDataSetOfThisVersionIsOpenedAndMarkedInUse) {
    ASSERT_TRUE(LogOnFull());
    FileRestorer keep(DataInfoFile(Folder(1)));
    ctx.Connection.SelectedDataPath = Folder(1);
    bool connected = false;
    EXPECT_EQ(OpenSelectedData(ctx, "9.0.0", connected), TOpenResult::Opened);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ctx.Selected.DataVersionText, "9.2.1");
    EXPECT_EQ(ctx.Selected.AccInf.SHOUGOU, "サンプル商事株式会社");
    EXPECT_EQ(Status(1), "2");
    ReleaseDataSet(ctx, ctx.Connection.SelectedDataPath);
    EXPECT_EQ(Status(1), "1");
}

TEST_F(OpenSelectedDataTest, AnOlderDataVersionIsRefusedAndReleased) {
    ASSERT_TRUE(LogOnFull());
    FileRestorer keep(DataInfoFile(Folder(kOldVersionSet)));
    const std::string question =
        "このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:9.0.0以降のデータを選択して下さい。"
        "\r\rデータ選択画面を開き、別のデータを選択しますか？\r";
    // Ok leads to ChooseAgain and keeps the path selected; Cancel leads to Cancelled and clears
    // it. In both cases the connected flag is reset from true, the company database is closed and
    // the status stays "1".
    struct Case {
        MsgButton answer;
        TOpenResult result;
        bool stillSelected;
    } cases[] = {{MsgButton::Ok, TOpenResult::ChooseAgain, true}, {MsgButton::Cancel, TOpenResult::Cancelled, false}};
    for (const auto& c : cases) {
        boxes.Clear();
        boxes.Answer(c.answer);
        ctx.Connection.SelectedDataPath = Folder(kOldVersionSet);
        bool connected = true;
        EXPECT_EQ(OpenSelectedData(ctx, "9.0.0", connected), c.result);
        EXPECT_FALSE(connected);
        EXPECT_FALSE(dm->IBDatabaseDAT.Connected());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, question);
        EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Confirmation);
        EXPECT_EQ(ctx.Selected.DataVersionText, "8.9.9");
        EXPECT_EQ(ctx.Connection.SelectedDataPath.empty(), !c.stillSelected);
        EXPECT_EQ(Status(kOldVersionSet), "1");
    }
}

// The restricted operator is refused on folder 3 but may open folder 1; the refusal leaves the
// stored status at "1" rather than "2".
TEST_F(OpenSelectedDataTest, AnOperatorWithoutPermissionIsRefused) {
    ASSERT_TRUE(LogOn(kSampleRestrictedOperator, SampleInstallation::Get().restrictedPassword));
    FileRestorer keep(DataInfoFile(Folder(3)));
    boxes.Answer(MsgButton::Cancel);
    ctx.Connection.SelectedDataPath = Folder(3);
    bool connected = true;
    EXPECT_EQ(OpenSelectedData(ctx, "9.0.0", connected), TOpenResult::Cancelled);
    EXPECT_FALSE(connected);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "このデータを扱う権限がありません。\rデータ選択画面を開き、別のデータを選択しますか？\r");
    EXPECT_TRUE(ctx.Connection.SelectedDataPath.empty());
    EXPECT_EQ(Status(3), "1");

    // Permitted on the first data set: branches and all.
    boxes.Clear();
    ctx.Connection.SelectedDataPath = Folder(1);
    EXPECT_EQ(OpenSelectedData(ctx, "9.0.0", connected), TOpenResult::Opened);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(OpenSelectedDataTest, AFolderWithoutDatabaseCannotBeConnected) {
    ASSERT_TRUE(LogOnFull());
    test::TempDir empty;
    ctx.Connection.SelectedDataPath = empty.Path().string();
    // Answers are used in order: the first for the error box that comes before the question, the
    // second for the question itself. Only the last box is checked, because the number of error
    // boxes before it is not fixed here.
    boxes.Answer(MsgButton::Ok);  // the connection error's detail box
    boxes.Answer(MsgButton::Cancel);
    bool connected = true;
    EXPECT_EQ(OpenSelectedData(ctx, "9.0.0", connected), TOpenResult::Cancelled);
    EXPECT_FALSE(connected);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().text, "データの接続に失敗しました。\rデータ選択画面を開き、別のデータを選択しますか？\r");
}

TEST_F(OpenSelectedDataTest, TheStateCheckLetsOnlyFreeDataSetsBeChosen) {
    ASSERT_TRUE(LogOnFull());
    FileRestorer keep(DataInfoFile(Folder(3)));
    // The operator is shown by login code 12, the stored code 100000012 without its group part.
    const std::string head = "【データフォルダ】\r" + Folder(3) + "\r【オペレータ】\r12\r【オペレータ名】\r担当者\r\r";
    struct Case {
        int status;
        // A status of 2 with nobody attached counts as left behind: it is reset to "1" and the set
        // may be chosen.
        bool held;  // the company database is attached (here: by the data module itself)
        TSelectState state;
        std::string box;  // empty: no box
        std::string after;  // the stored status afterwards
    } cases[] = {
        {1, false, TSelectState::Selectable, "", "1"},
        {2, true, TSelectState::Refused,
         head + "このデータは、使用中のため処理が行えません。\r前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。", "2"},
        // Left by a program that ended abnormally: nobody holds it.
        {2, false, TSelectState::Selectable, "", "1"},
        {3, false, TSelectState::Refused, head + "このデータは、データロック中のため処理が行えません。", "3"},
        {4, false, TSelectState::Refused, head + "このデータは、保存中のため処理が行えません。", "4"},
        // Damaged and unreachable data sets are refused without the state box.
        {10, false, TSelectState::Refused, "", "10"},
        {0, false, TSelectState::Refused, "", "0"},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        // Every row rewrites the status with the same holder, so the box header stays the same.
        ASSERT_TRUE(WriteStatusKeys(Folder(3), c.status, 100000012, "担当者"));
        if (c.held) {
            ASSERT_TRUE(dm->fnAccDatConnected({}, Folder(3)));
        }
        EXPECT_EQ(CheckDataSelectable(ctx, Folder(3)), c.state) << c.status;
        // Closed after every row so the next one starts unattached; the stored status is read only
        // after that.
        dm->AccDatDisconnect();
        EXPECT_EQ(Status(3), c.after) << c.status;
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.Boxes().empty()) << c.status;
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.status;
            EXPECT_EQ(boxes.Boxes()[0].text, c.box);
            EXPECT_EQ(boxes.Boxes()[0].caption, "選択データの状態");
        }
    }

    boxes.Clear();
    test::TempDir empty;
    // A folder without a database gives NoDatabase and its own box, without the state header.
    EXPECT_EQ(CheckDataSelectable(ctx, empty.Path().string()), TSelectState::NoDatabase);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "このフォルダには財務データがありません。\r");
}

// On a database server the state comes from the data list and the server's attachments; the host
// "127.0.0.1" attaches locally, so the sample installation serves as the server's own disk here.
TEST_F(OpenSelectedDataTest, OnADatabaseServerTheDataListHoldsTheLocks) {
    ASSERT_TRUE(LogOnFull());
    TConnectionSettings& cs = ctx.Connection;
    // In server mode the status comes from DATALIST: DATALOCK 12 gives dsDataLock with OpCode
    // 100000012 and the operator's name, and ReadIniFile returns false while the lock stands and
    // true once DATALOCK is 0.
    cs.DataPlaceMode = 1;
    cs.ServerName = "127.0.0.1";
    FileRestorer keep(DataInfoFile(Folder(3)));
    // Taken before any server-mode call, so the final comparison shows that opening and releasing
    // left the file as it was.
    const std::string fileBefore = IniFile(DataInfoFile(Folder(3))).ReadString("DATASTS", "STATUS", "");

    ExecSystem("UPDATE DATALIST SET DATALOCK=12 WHERE REC=3");
    TDataInfomation info(ctx);
    TDataInfomationRec rec;
    EXPECT_FALSE(info.ReadIniFile(cs.ServerName, Folder(3), rec));
    EXPECT_EQ(rec.Status, dsDataLock);
    EXPECT_EQ(rec.OpCode, 100000012);
    EXPECT_EQ(rec.OpName, "担当者");
    EXPECT_EQ(rec.Shougou, "途中開始産業株式会社");
    EXPECT_EQ(CheckDataSelectable(ctx, Folder(3)), TSelectState::Refused);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "【データフォルダ】\r" + Folder(3) +
                                         "\r【オペレータ】\r12\r【オペレータ名】\r担当者\r\r"
                                         "このデータは、データロック中のため処理が行えません。");

    boxes.Clear();
    ExecSystem("UPDATE DATALIST SET DATALOCK=0 WHERE REC=3");
    EXPECT_TRUE(info.ReadIniFile(cs.ServerName, Folder(3), rec));
    EXPECT_EQ(rec.Status, dsFree);
    EXPECT_EQ(rec.Shougou, "途中開始産業株式会社");
    EXPECT_EQ(CheckDataSelectable(ctx, Folder(3)), TSelectState::Selectable);
    // (Listing the server's attachments needs the server's administrator; the sample login is not,
    // so the data module reports that and the data set counts as not attached.)
    // Nothing is written beside the data set on a server, not even when it is opened and released.
    bool connected = false;
    cs.SelectedDataPath = Folder(3);
    EXPECT_EQ(OpenSelectedData(ctx, "9.0.0", connected), TOpenResult::Opened);
    ReleaseDataSet(ctx, ctx.Connection.SelectedDataPath);
    EXPECT_EQ(IniFile(DataInfoFile(Folder(3))).ReadString("DATASTS", "STATUS", ""), fileBefore);
    cs.DataPlaceMode = 0;
}

TEST_F(OpenSelectedDataTest, AChosenLineBecomesTheSelectionOnlyWhenItMayBeUsed) {
    ASSERT_TRUE(LogOnFull());
    TDataSentakuListCtl list(ctx);
    TDataListRec line;
    ASSERT_TRUE(list.GetDataListRecord(2, 0, line));
    ASSERT_TRUE(ChooseDataLine(ctx, line));
    EXPECT_EQ(ctx.Connection.SelectedDataPath, Folder(2));
    EXPECT_EQ(ctx.Selected.SelectedListPath, Folder(2));

    ctx.Connection.SelectedDataPath.clear();
    TDataListRec damaged = line;
    damaged.DataStatus = 1;
    // This refusal adds no box: after the shared case that follows, the count is one.
    EXPECT_FALSE(ChooseDataLine(ctx, damaged));

    TDataListRec shared = line;
    shared.NetDrive = 1;
    shared.LocalPath = Folder(70);
    EXPECT_FALSE(ChooseDataLine(ctx, shared));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "このデータは、共有サーバーに保管されています。\r共有取得を実行してから選択して下さい。");
    // Taken automatically later: the shared copy's state decides.
    ctx.Selected.SharedAutoMode = 1;
    // With SharedAutoMode 1 the shared line is accepted: the data path becomes the line's
    // LocalPath, while the list path still names Folder(2).
    EXPECT_TRUE(ChooseDataLine(ctx, shared));
    EXPECT_EQ(ctx.Connection.SelectedDataPath, Folder(70));
    EXPECT_EQ(ctx.Selected.SelectedListPath, Folder(2));
    ctx.Connection.SelectedDataPath.clear();
}
