/*
 * Drives the data selection dialog and its details dialog against a sample installation. Each test
 * logs on, opens the dialog with the wizard's selection parameters and acts on it through keys,
 * buttons, modal handlers or SQL edits of the data list. It then checks the grid, the context's
 * selected paths and the message boxes the fixture records. Open builds, loads and shows the
 * dialog and can focus a data list row; LineOf maps a row to its grid line; Status reads a
 * folder's info file. Tests that change the system database or info files put them back, through
 * FileRestorer or a second UPDATE, so later tests see the sample as installed.
 */
#include "TDataSentakuBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <set>

#include "DataInfoFile.h"
#include "DataPlaces.h"
#include "DataSelectionScreen.h"
#include "IniFile.h"
#include "ProcessScreen.h"
#include "ProcessStarter.h"
#include "SampleInstallationFixture.h"
#include "TDataSyosaiInfoBox.h"
#include "WidgetDriver.h"
#include "WorkFolders.h"

using namespace rendo;
using namespace rendo::test;

namespace {

// The warning text expected when a listed row's folder holds no database; the trailing carriage
// return is part of the compared text.
constexpr const char* kNoDatabase = "このフォルダには財務データがありません。\r";

// Every test below uses this fixture. SetUp leaves a full-rights operator logged on and params
// filled, and a test may overwrite params or ctx before it calls Open.
class TDataSentakuBoxTest : public SampleInstallationTest {
protected:
    void SetUp() override {
        SampleInstallationTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs without an
        // operator.
        ASSERT_TRUE(LogOnFull());
        // What the wizard asks for: corporations and medical corporations of this generation.
        params = ParseDataSelectionParams(
            {"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0", "DataVerMajor=9", "FormStyle=2"});
    }

    //! Opens the dialog with its list, the line of data list row `rec` focused when it is listed.
    std::unique_ptr<TDataSentakuBox> Open(int rec = 0) {
        // The dialog has no parent widget; the unique_ptr owns it and destroys it when the test's
        // variable goes out of scope.
        auto box = std::make_unique<TDataSentakuBox>(nullptr, ctx, params);
        // EXPECT rather than ASSERT because the helper returns a value; a failed load still hands
        // back the box, and the later checks fail instead.
        EXPECT_TRUE(box->LoadList());
        box->show();
        // A rec of 0 is the default and leaves the grid's current cell as loading set it.
        if (rec != 0) {
            const int line = LineOf(*box, rec);
            EXPECT_GE(line, 0) << "row " << rec << " is not listed";
            // Column 2 is the column the listing test compares as names; setting the current cell
            // there moves the focused line.
            box->Grid()->setCurrentCell(line, 2);
        }
        return box;
    }
    // Returns the first grid line that shows data list row rec with RowNo 0, or -1 when there is
    // none. Lines whose RowNo is not 0 never match.
    static int LineOf(const TDataSentakuBox& box, int rec) {
        for (int i = 0; i < box.LineCount(); ++i)
            if (box.Line(i).Rec == rec && box.Line(i).RowNo == 0) return i;
        return -1;
    }
    // Precondition: the line and column must hold an item, since its text is read without a check.
    static QString Cell(const TDataSentakuBox& box, int line, int column) {
        return box.Grid()->item(line, column)->text();
    }
    // Reads STATUS from the DATASTS section of the info file in rec's folder, or an empty string
    // when the key is absent.
    std::string Status(int rec) const {
        return IniFile(DataInfoFile(Folder(rec))).ReadString("DATASTS", "STATUS", "");
    }

    // Parsed in SetUp. Tests may replace it before Open, which hands it to the dialog's
    // constructor.
    TDataSelectionParams params;
};

}  // namespace

TEST_F(TDataSentakuBoxTest, ListsTheDataSetsThatMeetTheConditions) {
    auto box = Open();
    EXPECT_EQ(box->windowTitle(), "データ選択");
    QStringList headers;
    std::vector<int> widths;
    // Collects the header texts and column widths in column order, so both can be compared with
    // the expected lists.
    for (int c = 0; c < box->Grid()->columnCount(); ++c) {
        headers << box->Grid()->horizontalHeaderItem(c)->text();
        widths.push_back(box->Grid()->columnWidth(c));
    }
    EXPECT_EQ(headers, (QStringList{"No", "コード", "データ名  ", "会計年度", "会計期間", "データフォルダ", "バージョン", "共有"}));
    // At least the accounting product's widths, wider where the font needs it.
    const std::vector<int> least{40, 70, 248, 80, 180, 200, 90, 32};
    // Each width must reach the minimum and must also exceed the pixel advance of every cell text
    // in the grid's font, so no listed text is clipped.
    for (size_t c = 0; c < least.size(); ++c) {
        EXPECT_GE(widths[c], least[c]) << c;
        for (int i = 0; i < box->LineCount(); ++i)
            EXPECT_GT(widths[c], box->Grid()->fontMetrics().horizontalAdvance(Cell(*box, i, static_cast<int>(c)))) << c;
    }
    std::set<std::string> names;
    for (int i = 0; i < box->LineCount(); ++i) {
        names.insert(Cell(*box, i, 2).toStdString());
        // Under the DataType=-13 condition from SetUp, no line may carry DataType 2.
        EXPECT_NE(box->Line(i).DataType, 2) << "an individual is listed";
    }
    // The expected set holds full-width spaces, symbols and quote characters, so the name column
    // must show them unchanged.
    EXPECT_EQ(names, (std::set<std::string>{"サンプル商事", "みらい設立", "途中開始産業", "医療法人青葉会",
                                            "　㈱記号&<>\"'①～　", "空白科目", "決算期変更"}));
    const int first = LineOf(*box, 1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Cell(*box, first, 0), "1");
    // Column 3 shows the line's Nendo followed by a space and the suffix.
    EXPECT_EQ(Cell(*box, first, 3), QString("%1 期").arg(box->Line(first).Nendo));
    // Column 5 shows the folder with the WorkFolders().DataDir prefix replaced by a tilde. For
    // example, a DataDir of "/data" and a folder of "/data/01" give "~/01".
    EXPECT_EQ(Cell(*box, first, 5), QString::fromStdString("~" + Folder(1).substr(WorkFolders().DataDir.size())));
    // Neighbouring lines differ in colour.
    EXPECT_NE(box->Grid()->item(0, 0)->background().color(), box->Grid()->item(1, 0)->background().color());
}

TEST_F(TDataSentakuBoxTest, RowOneIsChosenByF12EnterAndDoubleClick) {
    // Four ways of choosing, each run on a fresh dialog: F12 and Return on the grid, the choose
    // button, and a click followed by a double click on the current item.
    const std::function<void(TDataSentakuBox&)> ways[] = {
        [](TDataSentakuBox& b) { QTest::keyClick(b.Grid(), Qt::Key_F12); },
        [](TDataSentakuBox& b) { QTest::keyClick(b.Grid(), Qt::Key_Return); },
        [](TDataSentakuBox& b) { b.ChooseButton()->click(); },
        [](TDataSentakuBox& b) {
            // The centre of the focused item's rectangle in viewport coordinates, so both clicks
            // land on the line that Open focused.
            const QPoint at = b.Grid()->visualItemRect(b.Grid()->currentItem()).center();
            QTest::mouseClick(b.Grid()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(b.Grid()->viewport(), Qt::LeftButton, {}, at);
        },
    };
    int way = 0;
    for (const auto& choose : ways) {
        // Both paths are cleared before each pass, so each pass proves its own way of choosing
        // sets them.
        ctx.Connection.SelectedDataPath.clear();
        ctx.Selected.SelectedListPath.clear();
        auto box = Open(1);
        EXPECT_EQ(box->ChooseButton()->text(), "F12:選択");
        choose(*box);
        // Choosing gives result 1, hides the dialog, fills both paths with the row's folder and
        // shows no message box.
        EXPECT_EQ(box->result(), 1) << "way " << way;
        EXPECT_FALSE(box->isVisible()) << "way " << way;
        EXPECT_EQ(ctx.Connection.SelectedDataPath, Folder(1)) << "way " << way;
        EXPECT_EQ(ctx.Selected.SelectedListPath, Folder(1)) << "way " << way;
        EXPECT_TRUE(boxes.Boxes().empty()) << "way " << way;
        ++way;
    }
}

TEST_F(TDataSentakuBoxTest, DamagedLinesAndFoldersWithoutADatabaseAreNotChosen) {
    // Row 2 is marked damaged only while the dialog loads. The status is reset right after Open,
    // so the system database is back as installed while the dialog keeps what it read.
    ExecSystem("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=2");
    // Row 100 gets a name and matching types so that it is listed, although its folder holds no
    // database.
    ExecSystem("UPDATE DATALIST SET ENTTEXT='消えたデータ', SHOUGOU='消えた', DATATYPE=1, CODETYPE=1, VER_MAJOR=9 "
               "WHERE REC=100");
    auto box = Open(2);
    ExecSystem("UPDATE DATALIST SET DATA_STATUS=0 WHERE REC=2");
    ExecSystem("UPDATE DATALIST SET ENTTEXT='', SHOUGOU='', DATATYPE=0, CODETYPE=0, VER_MAJOR=0 WHERE REC=100");

    // On a damaged line the choose button loses its label and is disabled; F12 then neither closes
    // the dialog nor shows a message.
    EXPECT_EQ(box->ChooseButton()->text(), "F12:");
    EXPECT_FALSE(box->ChooseButton()->isEnabled());
    QTest::keyClick(box->Grid(), Qt::Key_F12);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(boxes.Boxes().empty());

    // Focusing row 100 relabels the button, but choosing it shows the no-database warning and
    // leaves the dialog open.
    box->Grid()->setCurrentCell(LineOf(*box, 100), 2);
    EXPECT_EQ(box->ChooseButton()->text(), "F12:選択");
    QTest::keyClick(box->Grid(), Qt::Key_F12);
    EXPECT_TRUE(box->isVisible());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, kNoDatabase);
    EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Warning);
    // The selected path is either untouched or still the first sample folder; row 100's folder is
    // never taken.
    EXPECT_TRUE(ctx.Connection.SelectedDataPath.empty() || ctx.Connection.SelectedDataPath == Folder(1));
}

TEST_F(TDataSentakuBoxTest, EscapeGivesBackThePreviousSelectionWhenItCanStillBeUsed) {
    // Puts Folder(1)'s info file back when the test ends, after both cases have overwritten its
    // STATUS.
    FileRestorer keep(DataInfoFile(Folder(1)));
    struct Case {
        const char* status;  // of the previous data set
        bool restored;
    } cases[] = {{"1", true}, {"2", false}};
    for (const auto& c : cases) {
        IniFile(DataInfoFile(Folder(1))).WriteString("DATASTS", "STATUS", c.status);
        ctx.Connection.SelectedDataPath = Folder(1);
        ctx.Selected.SelectedListPath = Folder(1);
        // The dialog notes the previous selection when it opens. The context is cleared only
        // afterwards, yet Escape can still bring the selection back.
        auto box = Open();
        // Meanwhile the selection was given up (as the wizard does before it opens the dialog again).
        ctx.Connection.SelectedDataPath.clear();
        ctx.Selected.SelectedListPath.clear();
        // The key goes to the dialog itself, not to the grid.
        QTest::keyClick(box.get(), Qt::Key_Escape);
        EXPECT_FALSE(box->isVisible()) << c.status;
        EXPECT_EQ(box->result(), QDialog::Rejected) << c.status;
        EXPECT_EQ(ctx.Connection.SelectedDataPath, c.restored ? Folder(1) : "") << c.status;
        EXPECT_EQ(ctx.Selected.SelectedListPath, c.restored ? Folder(1) : "") << c.status;
        EXPECT_TRUE(boxes.Boxes().empty()) << c.status;
    }
}

TEST_F(TDataSentakuBoxTest, EscapeSaysWhenThePreviousDataSetHasBeenDeleted) {
    TempDir gone;
    ctx.Connection.SelectedDataPath = gone.Path().string();
    auto box = Open();
    // The Esc button hides the dialog like the Escape key.
    box->EscButton()->click();
    EXPECT_FALSE(box->isVisible());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "前回、選択したデータは削除されています。\r");
    EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Information);
    // After the information message, the previous path stays in the context unchanged.
    EXPECT_EQ(ctx.Connection.SelectedDataPath, gone.Path().string());
}

// F7 rebuilds a damaged data set after a confirmation: the details then show it free, the line
// loses its damaged mark in the window and in the data list, so that it can be chosen at once and
// after the list is read again, and the old database is kept aside in the folder.
TEST_F(TDataSentakuBoxTest, F7RebuildsTheDataSetOfTheDetails) {
    FileRestorer keep(DataInfoFile(Folder(3)));
    // STATUS 10 in the info file together with DATA_STATUS 1 in the data list is what this test
    // sets up as a damaged data set.
    IniFile(DataInfoFile(Folder(3))).WriteString("DATASTS", "STATUS", "10");
    ExecSystem("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=3");
    auto box = Open(3);
    EXPECT_EQ(box->ChooseButton()->text(), "F12:");
    bool rebuilt = false;
    // The handler runs when the details dialog opens modally from the info button click below, so
    // its checks finish before that click returns.
    WhenModalOfTypeOpens<TDataSyosaiInfoBox>([&](TDataSyosaiInfoBox* details) {
        EXPECT_EQ(details->RebuildButton()->text(), "F7:再構築");
        EXPECT_TRUE(details->RebuildButton()->isEnabled());
        EXPECT_EQ(details->findChild<QLabel*>("State")->text(), "破損");
        // Queued answers are consumed in order by the next message boxes: No for the first F7,
        // then Yes for the confirmation and Ok for the completion message.
        boxes.Answer(MsgButton::No);
        QTest::keyClick(details, Qt::Key_F7);
        EXPECT_EQ(details->findChild<QLabel*>("State")->text(), "破損") << "No leaves the data set alone";
        boxes.Answer(MsgButton::Yes);
        boxes.Answer(MsgButton::Ok);
        details->RebuildButton()->click();
        // Copied out so the outer test can check the rebuild after the modal dialog has returned.
        rebuilt = details->Rebuilt();
        EXPECT_EQ(details->findChild<QLabel*>("State")->text(), "－");
        details->CancelButton()->click();
    });
    box->InfoButton()->click();
    ASSERT_TRUE(rebuilt);
    // At least three boxes: the confirmation answered No, the one answered Yes and the completion
    // message; further boxes may come between them.
    ASSERT_GE(boxes.Boxes().size(), 3u);
    const TDataListRec& line = box->Line(LineOf(*box, 3));
    EXPECT_EQ(boxes.Boxes()[0].text, "データ「" + line.DataCode + " " + line.EntText + "」の再構築を行います。\rよろしいですか？");
    // rfind at position 0 tests that the text starts with the completion message; more text may
    // follow it.
    EXPECT_EQ(boxes.Boxes().back().text.rfind("データの再構築が完了しました。", 0), 0u) << boxes.Boxes().back().text;
    EXPECT_EQ(box->Line(LineOf(*box, 3)).DataStatus, 0);
    EXPECT_EQ(box->ChooseButton()->text(), "F12:選択") << "chosen at once, without moving the focus";
    // A second dialog reads the data list again, which shows that the cleared mark reached the
    // database and not only the grid.
    auto reread = Open(3);
    EXPECT_EQ(reread->Line(LineOf(*reread, 3)).DataStatus, 0) << "the data list keeps no damaged mark";
    EXPECT_EQ(reread->ChooseButton()->text(), "F12:選択");
    int kept = 0;
    // Exactly one kept database whose name starts with the prefix must exist; each match is
    // removed so later runs start without it.
    for (const auto& e : std::filesystem::directory_iterator(Folder(3)))
        if (e.path().filename().string().rfind("rwacc_before_rebuild_", 0) == 0) {
            ++kept;
            std::filesystem::remove(e.path());
        }
    EXPECT_EQ(kept, 1);
}

TEST_F(TDataSentakuBoxTest, DetailsOfAFreeDataSetRenameItAndAClearedStateIsWrittenBack) {
    // The rename and the state changes below go into this info file, which is restored when the
    // test ends.
    FileRestorer keep(DataInfoFile(Folder(3)));
    auto box = Open(3);
    const std::string name = box->Line(LineOf(*box, 3)).EntText;

    // A free data set: the name can be changed, there is no state to clear.
    WhenModalOfTypeOpens<TDataSyosaiInfoBox>([&](TDataSyosaiInfoBox* details) {
        EXPECT_EQ(details->windowTitle(), "データの詳細情報");
        EXPECT_FALSE(details->NameEdit()->isReadOnly());
        EXPECT_EQ(details->NameEdit()->text().toStdString(), name);
        EXPECT_EQ(details->focusWidget(), details->NameEdit());
        EXPECT_FALSE(details->ClearBox()->isVisible());
        EXPECT_TRUE(details->OkButton()->isVisible());
        EXPECT_EQ(details->findChild<QLabel*>("State")->text(), "－");
        // The folder in capitals, the program's data folder named by the accounting product.
        const std::string folder = Folder(3).substr(WorkFolders().DataDir.size());
        std::string upper = folder;
        // Only ASCII a to z are raised, by subtracting 32; other bytes, including multibyte text,
        // pass through unchanged. For example, "data/01" becomes "DATA/01".
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        // A folder without small letters would make the comparison below unable to show the
        // uppercasing.
        ASSERT_NE(upper, folder) << "the folder has no small letters to show";
        EXPECT_EQ(details->findChild<QLabel*>("Folder")->text().toStdString(), "[テッサー財務のデータ]" + upper);
        // A blank name is refused with the offer of the company name.
        boxes.Answer(MsgButton::Yes);
        // Spaces alone count as a blank name.
        details->NameEdit()->setText("  ");
        details->OkButton()->click();
        EXPECT_TRUE(details->isVisible());
        EXPECT_EQ(details->NameEdit()->text().toStdString(), details->Info().Shougou);
        details->NameEdit()->setText("改名データ");
        details->OkButton()->click();
    });
    box->InfoButton()->click();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "データリスト名が入力されていません。会社名を設定しますか？");
    EXPECT_EQ(Cell(*box, LineOf(*box, 3), 2), "改名データ");
    // The new name is stored both in the grid cell and under DATAINFO/DATALISTNAME in the info
    // file.
    EXPECT_EQ(IniFile(DataInfoFile(Folder(3))).ReadString("DATAINFO", "DATALISTNAME", ""), "改名データ");

    // In use by another operator: the full-rights operator may clear the state.
    {
        // ini goes out of scope before the details dialog opens and reads these values.
        IniFile ini(DataInfoFile(Folder(3)));
        ini.WriteString("DATASTS", "STATUS", "2");
        // An operator code other than the logged-on operator's, so the state shows as in use by
        // someone else.
        ini.WriteString("DATASTS", "OPCODE", std::to_string(10000 * 10000 + 12));
        ini.WriteString("DATASTS", "OPERATOR", "担当者");
    }
    WhenModalOfTypeOpens<TDataSyosaiInfoBox>([&](TDataSyosaiInfoBox* details) {
        EXPECT_EQ(details->findChild<QLabel*>("State")->text(), "使用中");
        ASSERT_TRUE(details->ClearBox()->isVisible());
        EXPECT_FALSE(details->ClearBox()->isChecked());
        // The original name is typed back, so the rename above is undone in the same step as the
        // clear.
        details->NameEdit()->setText(QString::fromStdString(name));
        details->ClearBox()->setChecked(true);
        details->OkButton()->click();
    });
    box->InfoButton()->click();
    // Clearing writes STATUS 1 and removes OPCODE; reading with a non-empty default tells a
    // missing key apart from an empty one.
    EXPECT_EQ(Status(3), "1");
    EXPECT_EQ(IniFile(DataInfoFile(Folder(3))).ReadString("DATASTS", "OPCODE", "<none>"), "<none>");
}

TEST_F(TDataSentakuBoxTest, DetailsOfALockedOrNamelessDataSetAreReadOnly) {
    FileRestorer keep(DataInfoFile(Folder(1)));
    dm->DeleteLogonInfo();  // the full-rights operator leaves before the restricted one comes
    ASSERT_TRUE(LogOn(kSampleRestrictedOperator, SampleInstallation::Get().restrictedPassword));
    {
        IniFile ini(DataInfoFile(Folder(1)));
        // STATUS 3 with an OPCODE that neither belongs to this operator nor comes with full rights
        // leaves the data set locked for this operator.
        ini.WriteString("DATASTS", "STATUS", "3");
        ini.WriteString("DATASTS", "OPCODE", std::to_string(10000 * 10000 + 11));
    }
    // The details dialog is built directly from a folder, a name and two further fields, without
    // the selection dialog.
    TDataSyosaiInfoBox locked(nullptr, ctx, {Folder(1), "サンプル商事", 0, false});
    locked.show();
    EXPECT_TRUE(locked.NameEdit()->isReadOnly());
    EXPECT_FALSE(locked.ClearBox()->isVisible());  // neither full rights nor the holder
    EXPECT_FALSE(locked.OkButton()->isVisible());
    EXPECT_EQ(locked.focusWidget(), locked.CancelButton());
    EXPECT_EQ(locked.findChild<QLabel*>("Siwake")->text(), "-件");

    TempDir empty;
    // An empty folder with an empty name also gives a read-only name and no OK button.
    TDataSyosaiInfoBox nothing(nullptr, ctx, {empty.Path().string(), "", 0, false});
    nothing.show();
    EXPECT_TRUE(nothing.NameEdit()->isReadOnly());
    EXPECT_FALSE(nothing.OkButton()->isVisible());
}

TEST_F(TDataSentakuBoxTest, TheRefreshEmptiesTheRowOfADataSetThatHasGone) {
    ExecSystem("UPDATE DATALIST SET ENTTEXT='消えたデータ', SHOUGOU='消えた', DATATYPE=1, CODETYPE=1, VER_MAJOR=9 "
               "WHERE REC=100");
    auto box = Open();
    ASSERT_GE(LineOf(*box, 100), 0);
    const int lines = box->LineCount();

    // No declines the refresh confirmation and leaves every line in place.
    boxes.Answer(MsgButton::No);
    box->RefreshButton()->click();
    EXPECT_EQ(box->LineCount(), lines);

    boxes.Answer(MsgButton::Yes);
    // Yes refreshes the list. Row 100's folder has no data set, so its line disappears from the
    // grid.
    box->RefreshButton()->click();
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, "データリストの更新をおこないます。\rよろしいですか？");
    EXPECT_EQ(boxes.Boxes()[1].kind, MsgKind::Confirmation);
    EXPECT_EQ(LineOf(*box, 100), -1);
    EXPECT_EQ(box->LineCount(), lines - 1);
    EXPECT_TRUE(box->isEnabled());
    // A separate list control reads the row back: the row still exists, with its name emptied and
    // its path kept.
    TDataSentakuListCtl list(ctx);
    TDataListRec row;
    ASSERT_TRUE(list.GetDataListRecord(100, 0, row));
    EXPECT_EQ(row.EntText, "");
    EXPECT_EQ(row.DataPath, Folder(100));
}

TEST_F(TDataSentakuBoxTest, StartedByNameTheSelectionGivesItsResultToTheStarter) {
    // Registers the screen under kDataSelectionScreen, so StartProcessScreen can create it by
    // name.
    RegisterDataSelectionScreen(ctx);
    WhenModalOfTypeOpens<TDataSentakuBox>([](TDataSentakuBox* box) {
        box->Grid()->setCurrentCell(LineOf(*box, 2), 2);
        QTest::keyClick(box->Grid(), Qt::Key_F12);
    });
    // Parameters are separated by carriage returns. The modal handler focuses row 2 and presses
    // F12, so the start returns 1.
    EXPECT_EQ(StartProcessScreen(kDataSelectionScreen, 1, "SyoriType=3\rJyokenSet=1\rDataType=-13\rDataVerMajor=9"), 1);
    EXPECT_EQ(ctx.Connection.SelectedDataPath, Folder(2));

    // SyoriType 9 is out of range, so the start returns -1 after two error messages.
    EXPECT_EQ(StartProcessScreen(kDataSelectionScreen, 1, "SyoriType=9"), -1);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "処理タイプに範囲外の値が設定されました。");
    EXPECT_EQ(boxes.Boxes()[1].text, "データ選択画面の初期化に失敗しました。\r処理を終了します。");
    // Both names are unregistered, so later tests start without them.
    UnregisterProcessScreen(kDataSelectionScreen);
    UnregisterProcessScreen(kDataPlaceManager);
}

// On a database server the drop-down offers the office's named data places: choosing one lists its
// data sets, a line of it is chosen in that place, and the place chosen last is offered again.
TEST_F(TDataSentakuBoxTest, ADataPlaceOfTheServerIsChosenAndOfferedAgain) {
    {
        // A first dialog with the default connection, closed within the block.
        auto box = Open();
        EXPECT_FALSE(box->PlaceBox()->isEnabled()) << "on this computer there is only the standard place";
        EXPECT_EQ(box->PlaceBox()->currentText(), "標準の場所") << "the name the server's list gives it";
        EXPECT_FALSE(box->PlaceSettingsButton()->isVisible());
        box->EscButton()->click();
    }
    // The host 127.0.0.1 attaches locally: the installation serves as the server's own disk.
    ctx.Connection.DataPlaceMode = 1;
    // With DataPlaceMode 1 and this server name, the title, the place list and the settings button
    // change.
    ctx.Connection.ServerName = "127.0.0.1";
    auto box = Open();
    EXPECT_EQ(box->windowTitle(), "データ選択（サーバー）");
    ASSERT_EQ(box->PlaceBox()->count(), 2);
    EXPECT_EQ(box->PlaceBox()->itemText(0), "標準の場所");
    EXPECT_EQ(box->PlaceBox()->itemText(1), QString::fromStdString(kSampleSecondPlaceName));
    EXPECT_EQ(box->PlaceBox()->currentIndex(), 0);
    EXPECT_TRUE(box->PlaceSettingsButton()->isVisible());
    // Seven lines for the standard place, the same seven names the listing test expects.
    EXPECT_EQ(box->LineCount(), 7);

    // Down moves the drop-down to the second place, and the grid reloads with that place's two
    // lines.
    QTest::keyClick(box->PlaceBox(), Qt::Key_Down);
    ASSERT_EQ(box->LineCount(), 2);
    EXPECT_EQ(Cell(*box, 0, 2), "サンプル商事");
    EXPECT_EQ(Cell(*box, 1, 2), "医療法人青葉会");
    // Lines of the second place have a LocalPath under SysDir plus "01/0001". Choosing one sets
    // SelectedDataPath to that path and DataPlaceRec to the place.
    const std::string placeFolder = ctx.Connection.SysDir + "01/0001";
    EXPECT_EQ(box->Line(0).LocalPath, placeFolder);
    box->Grid()->setCurrentCell(0, 2);
    QTest::keyClick(box->Grid(), Qt::Key_F12);
    EXPECT_EQ(box->result(), 1);
    EXPECT_EQ(ctx.Connection.SelectedDataPath, placeFolder);
    EXPECT_EQ(ctx.Selected.DataPlaceRec, kSampleSecondPlace);

    // Opened again: the same place, its lines, the chosen one focused. Looking at the standard place
    // and giving up keeps the selection in its place; the place looked at last is offered next.
    auto again = Open();
    EXPECT_EQ(again->PlaceBox()->currentText(), QString::fromStdString(kSampleSecondPlaceName));
    ASSERT_EQ(again->LineCount(), 2);
    EXPECT_EQ(again->Grid()->currentRow(), 0);
    // Up returns to the standard place and its seven lines.
    QTest::keyClick(again->PlaceBox(), Qt::Key_Up);
    EXPECT_EQ(again->LineCount(), 7);
    again->EscButton()->click();
    EXPECT_EQ(again->result(), 0);
    EXPECT_EQ(ctx.Connection.SelectedDataPath, placeFolder);
    EXPECT_EQ(ctx.Selected.DataPlaceRec, kSampleSecondPlace);
    // A third dialog offers the standard place, while the selection stays in the second place.
    EXPECT_EQ(Open()->PlaceBox()->currentIndex(), 0);
}

// "設定" starts the data place manager by its name; without one the starter says so, and after
// one the drop-down shows the places as the manager left them.
TEST_F(TDataSentakuBoxTest, SettingsStartTheDataPlaceManager) {
    ctx.Connection.DataPlaceMode = 1;
    ctx.Connection.ServerName = "127.0.0.1";
    auto box = Open();
    // Clears the messages from opening, so only the settings button's messages are counted.
    boxes.Clear();
    // No manager is registered yet, so the click yields the interface message and the drop-down
    // keeps its two places.
    box->PlaceSettingsButton()->click();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "処理を起動するためのインターフェースが実装されていません。\rライブラリのロードに失敗した可能性があります。");
    EXPECT_EQ(box->PlaceBox()->count(), 2);

    // A ProcessScreen whose RunScreen runs the given work and returns 1; its parameters are
    // ignored.
    struct Manager : ProcessScreen {
        std::function<void()> work;
        int RunScreen(int) override {
            work();
            return 1;
        }
        void SetParams(const std::vector<std::string>&) override {}
    };
    RegisterProcessScreen(kDataPlaceManager, [this] {
        auto m = std::make_unique<Manager>();
        // The work renames place REC=4 and gives it ORDERKBN 0, which puts it first in the
        // drop-down once the manager returns.
        m->work = [this] { ExecSystem("UPDATE DATAPLACEMAN SET NAME='第三事務所', ORDERKBN=0 WHERE REC=4"); };
        return m;
    });
    box->PlaceSettingsButton()->click();
    // The registration and the place's row are put back right after the click; the dialog has
    // already reloaded its places by then.
    UnregisterProcessScreen(kDataPlaceManager);
    ExecSystem("UPDATE DATAPLACEMAN SET NAME='', ORDERKBN=5 WHERE REC=4");
    // Three places now, with the renamed one at index 0, while the current place stays the
    // standard one.
    ASSERT_EQ(box->PlaceBox()->count(), 3);
    EXPECT_EQ(box->PlaceBox()->itemText(0), "第三事務所");
    EXPECT_EQ(box->PlaceBox()->currentText(), "標準の場所") << "the place shown stays shown";
    box->EscButton()->click();
}

// A free line without data asks whether to make a data set there; the basic settings that would
// make it are not part of this program, so nothing is chosen, whatever the answer.
TEST_F(TDataSentakuBoxTest, AFreeLineAsksForANewDataSet) {
    // Only SyoriType is set, and the selected path is cleared before Open focuses row 50.
    params = ParseDataSelectionParams({"SyoriType=3"});
    ctx.Connection.SelectedDataPath.clear();
    auto box = Open(50);
    ASSERT_TRUE(box->Line(box->Grid()->currentRow()).EntText.empty());
    const std::string question = "選択したパスにはデータが存在しません。\r新規にデータを作成しますか？";
    // No shows only the question. Yes shows the question and then the interface message, because
    // nothing is registered to make the data set.
    for (const MsgButton answer : {MsgButton::No, MsgButton::Yes}) {
        boxes.Clear();
        boxes.Answer(answer);
        QTest::keyClick(box->Grid(), Qt::Key_F12);
        EXPECT_TRUE(box->isVisible());
        ASSERT_EQ(boxes.Boxes().size(), answer == MsgButton::Yes ? 2u : 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, question);
        EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Confirmation);
        if (answer == MsgButton::Yes) {
            EXPECT_EQ(boxes.Boxes()[1].text,
                      "処理を起動するためのインターフェースが実装されていません。\rライブラリのロードに失敗した可能性があります。");
        }
    }
    // Neither answer chooses a path.
    EXPECT_TRUE(ctx.Connection.SelectedDataPath.empty());
    box->EscButton()->click();
}

// Shared data taken to this computer: the name given in its details goes to the shared data list
// too, and a refresh tells the shared data list what the working copy holds.
TEST_F(TDataSentakuBoxTest, TheSharedDataListFollowsTheDetailsAndTheRefresh) {
    namespace fs = std::filesystem;
    // The share path recorded as PASNAME of row 60 and of the shared list row.
    const std::string share = SampleInstallation::Get().root + "/share/sv0001";
    fs::create_directories(Folder(60));
    // Row 60's folder gets copies of row 1's database and ini, so it holds a data set.
    for (const char* file : {"rwacc.fdb", "rwacc.ini"})
        fs::copy_file(Folder(1) + "/" + file, Folder(60) + "/" + file, fs::copy_options::overwrite_existing);
    // NETDRIVE and KYOYULOCK at 1 with PASNAME at the share mark row 60 as shared data taken to
    // this computer.
    ExecSystem("UPDATE DATALIST SET ENTTEXT='共有', SHOUGOU='共有商事', DATATYPE=1, CODETYPE=1, VER_MAJOR=9, NETDRIVE=1,"
               " KYOYULOCK=1, PASNAME='" + share + "' WHERE REC=60");
    // The shared list row starts with a different name, so the rename is visible.
    ExecSystem("INSERT INTO SERVERDATALIST (GROUPID, DRIVELETTER, REC, ENTTEXT, PASNAME) VALUES (10000, 'S', 1, '古い名前', '" +
               share + "')");
    // Reads ENTTEXT of SERVERDATALIST row 1 straight from the system database in a read-only,
    // read-committed transaction, or "(none)" when the row is missing.
    auto sharedName = [&] {
        TFbDatabase db("test");
        db.SetDatabaseName(ctx.Connection.SysDir + "/rwaccdef.fdb");
        db.Params() = {"user_name=" + ctx.Connection.DbUser, "password=" + ctx.Connection.DbPassword, "lc_ctype=SJIS_0208"};
        db.Connect();
        TFbTransaction t(db, {"read", "read_committed", "rec_version", "nowait"});
        t.StartTransaction();
        TFbQuery q(t);
        q.SetSQL("SELECT ENTTEXT FROM SERVERDATALIST WHERE REC=1");
        q.Open();
        const std::string name = q.Eof() ? "(none)" : q.FieldByName("ENTTEXT").AsString();
        q.Close();
        t.Commit();
        return name;
    };

    auto box = Open(60);
    WhenModalOfTypeOpens<TDataSyosaiInfoBox>([&](TDataSyosaiInfoBox* details) {
        details->NameEdit()->setText("共有の新名");
        details->OkButton()->click();
    });
    box->InfoButton()->click();
    EXPECT_EQ(sharedName(), "共有の新名");

    // The shared name is set back to the old one, so the refresh has something to write over.
    ExecSystem("UPDATE SERVERDATALIST SET ENTTEXT='古い名前'");
    boxes.Answer(MsgButton::Yes);
    box->RefreshButton()->click();
    // The refresh writes the working copy's name back to the shared list.
    EXPECT_EQ(sharedName(), "共有の新名");
    box->EscButton()->click();

    // Undoes every change this test made: the shared row, row 60's columns and its folder.
    ExecSystem("DELETE FROM SERVERDATALIST");
    ExecSystem("UPDATE DATALIST SET ENTTEXT='', SHOUGOU='', DATATYPE=0, CODETYPE=0, VER_MAJOR=0, NETDRIVE=0, KYOYULOCK=0,"
               " PASNAME='" + Folder(60) + "' WHERE REC=60");
    fs::remove_all(Folder(60));
}
