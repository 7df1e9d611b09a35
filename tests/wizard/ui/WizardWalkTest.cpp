// The whole wizard offscreen against a sample installation: the file it writes must be the one
// rendo-export writes for the same choices, byte for byte.
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "RunProgram.h"
#include "CallerSocket.h"
#include "DataSelectionScreen.h"
#include "ProcessStarter.h"
#include "TDataSentakuBox.h"
#include "TDataSyosaiInfoBox.h"
#include "WidgetDriver.h"
#include "RendoVersion.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "FrameHooks.h"
#include "InstallationState.h"
#include "IniFile.h"
#include "SampleInstallationFixture.h"
#include "ScopedEnv.h"
#include "SpecialFolders.h"
#include "TxAnimeProgressDialog.h"
#include "TxKikanPanel16.h"
#include "WizardWalk.h"
#include "WizardWalkFixture.h"

namespace rendo {
namespace {

using test::Bytes;
using test::RunProgram;
using test::TRun;

// Keeps only the text of each recorded box, in the order shown. A whole sequence of boxes can then
// be compared with one EXPECT_EQ and printed readably when a check fails.
std::vector<std::string> BoxTexts(const ScriptedMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& b : boxes.Boxes()) texts.push_back(b.text);
    return texts;
}

// Adds two helpers that read a data set's state from disk. Tests can then check what the wizard
// and rendo-export leave behind without going through either program.
class WizardWalkTest : public test::WizardWalkFixture {
protected:
    //! The data sets' folder of the sample installation.
    static std::string DataFolder() { return std::string(std::getenv("RENDO_COMMON_APPDATA")) + "/orvane/tessorzaimu/data"; }
    // Reads STATUS in section DATASTS of the data set's rwacc.ini under DataFolder(), with "" as
    // the default for a missing key. The tests expect "1" for a data set left free, as folder 0012
    // shows before and after both programs touch it.
    static std::string Status(const char* folder) {
        return IniFile(DataFolder() + "/" + folder + "/rwacc.ini", IniFile::Mode::Buffered).ReadString("DATASTS", "STATUS", "");
    }
};

}  // namespace

// The stand-alone walk with its choices recorded on the way: row 1, cells from the start to 7, and
// tax excluded. Once the window is gone, rendo-export is run with the same choices, and the two
// files must match byte for byte.
TEST_F(WizardWalkTest, StandAloneWalkWritesWhatRendoExportWrites) {
    const std::string file = dir.File("wizard.xml");
    // summary and company are filled inside the block and checked after the form is destroyed, so
    // they are declared outside it.
    std::vector<std::string> summary;
    std::string company;
    {
        auto form = Start();
        EXPECT_EQ(form->PageText("Label1b")->text().split('\n').last(), "作成を始めるには[次へ]をクリックしてください。");
        EXPECT_TRUE(form->PageText("Label1a")->text().endsWith("\n中間ファイルを作成します。"));
        // page1 has nothing to choose, so one Next reaches page2.
        test::Next(*form);
        EXPECT_EQ(form->Wizard()->CurrentPageName(), "page2");
        // Nothing chosen yet.
        test::Next(*form);
        // Next is refused while no data set is chosen: the page stays and exactly one box is
        // shown. The box list is cleared afterwards so later checks see only their own boxes.
        EXPECT_EQ(form->Wizard()->CurrentPageName(), "page2");
        EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"会計データの選択が行われていません。\r「データ選択を開く」ボタンを押して選択して下さい。"});
        boxes.Clear();

        form->OpenDataButton()->click();
        ASSERT_EQ(walk.screenCalls, std::vector<std::string>{"QnDataSenkaku 1 SyoriType=3\rJyokenSet=1\rDataType=-13\rCodeType=0\rDataVerMajor=9"});
        // More than one grid row means the chosen data set's information was loaded; on failure
        // the recorded boxes say why.
        ASSERT_GT(form->DataGrid()->rowCount(), 1) << ::testing::PrintToString(BoxTexts(boxes));
        EXPECT_EQ(form->DataGrid()->item(2, 0)->text(), "会社名");
        // The selected data set's start and end cells are the range the panel must open with on
        // page3. Its SHOUGOU is the company name the summary must show later.
        const TACCINF& a = form->Context().Selected.AccInf;
        company = a.SHOUGOU;
        test::Next(*form);
        ASSERT_EQ(form->Wizard()->CurrentPageName(), "page3");
        EXPECT_EQ(form->Panel()->Stno(), a.StartCell);
        EXPECT_EQ(form->Panel()->Edno(), a.EndCell);

        // The mouse picks the eleventh cell, the keyboard moves back to the first half's adjustment cell.
        TxKikanPanel16* panel = form->Panel();
        // Clicking the cell at index 9 moves only the end, leaving the start where the data set
        // put it.
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->CellRect(9).center());
        EXPECT_EQ(std::make_pair(panel->Stno(), panel->Edno()), std::make_pair(a.StartCell, 9));
        panel->setFocus();
        // Two Left presses take the end from 9 to 7, and Return confirms it. The range becomes
        // StartCell..7, which rendo-export gets below as --from 0 --to 7.
        QTest::keyClick(panel, Qt::Key_Left);
        QTest::keyClick(panel, Qt::Key_Left);
        QTest::keyClick(panel, Qt::Key_Return);
        EXPECT_EQ(std::make_pair(panel->Stno(), panel->Edno()), std::make_pair(a.StartCell, 7));
        // Tax excluded here matches --tax excl for rendo-export.
        form->TaxExcluded()->click();
        test::Next(*form);
        ASSERT_EQ(form->Wizard()->CurrentPageName(), "page4");

        // A full path, so page4 accepts it without resolving a folder.
        form->FileEdit()->setText(QString::fromStdString(file));
        test::Next(*form);
        ASSERT_EQ(form->Wizard()->CurrentPageName(), "page5");
        // On the last page the next button becomes the finish button.
        EXPECT_EQ(form->NextButton()->text(), "完了(&F)");
        for (const QString& line : form->Summary()->toPlainText().split('\n')) summary.push_back(line.toStdString());
        // Reaching page5 must raise no box; on failure the texts of any boxes are printed.
        EXPECT_TRUE(boxes.Boxes().empty()) << ::testing::PrintToString(BoxTexts(boxes));
        EXPECT_TRUE(form->InspectButton()->isVisible());

        // The progress window is open while the file is built: it says so and keeps the wizard disabled.
        bool progressSeen = false;
        // singleShot(0) queues the check for the first event-loop pass after the finishing click.
        // The test expects that pass to come while the file is being built, inside the progress
        // window, so the state is seen mid-build. The result goes into a flag that is checked
        // after the walk.
        QTimer::singleShot(0, form.get(), [&] {
            TxAnimeProgressDialog* progress = form->Progress();
            // The animation must come from the program's own progress.avi in RENDO_BIN_DIR, with
            // CommonAVI off, and the wizard must be disabled meanwhile.
            progressSeen = progress->IsOpen() && !form->isEnabled() && progress->Form()->windowTitle() == "連動データの作成中" &&
                           progress->Form()->findChild<QWidget*>("Animate")->isVisible() &&
                           progress->AviFile == QString(RENDO_BIN_DIR) + "/progress.avi" && !progress->CommonAVI;
        });
        test::Next(*form);
        EXPECT_TRUE(test::WaitFor([&] { return !form->isVisible(); }));
        // Exactly one box, the completion message, and no others during the build.
        EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"中間ファイルが作成されました。\r"});
        EXPECT_EQ(form->Outcome(), TOutcomeCode::Created);
        EXPECT_TRUE(progressSeen);
        // After the progress window closes, the wizard is enabled again.
        EXPECT_TRUE(form->isEnabled());
    }
    // Only the company name comes from the data set. The year and period lines are fixed by the
    // sample installation, the range StartCell..7 reads as 4月 to 9月, and the last line is the
    // file's path.
    EXPECT_EQ(summary, (std::vector<std::string>{"【連動元情報】", " 会社名        : " + company,
                                                 " 会計年度      : 12 期", " 会計期間      : 2024年 4月 1日 ～ 2025年 3月31日", "",
                                                 "【計算条件】", " 計算対象期間  : 2024年 4月 ～ 24年 9月",
                                                 " 消費税計算区分: 税抜き", "", "【中間ﾌｧｲﾙ】", " " + file}));

    const std::string exported = dir.File("export.xml");
    // rendo-export takes the password from RENDO_PASSWORD; ScopedEnv restores the old value when
    // the test ends.
    test::ScopedEnv password("RENDO_PASSWORD", inst->fullPassword);
    const TRun run = RunProgram({std::string(RENDO_BIN_DIR) + "/rendo-export", "--operator", std::to_string(kSampleFullOperator), "--row", "1",
                          "--from", "0", "--to", "7", "--tax", "excl", "--out", exported},
                         dir.Path().string());
    // A non-zero status prints rendo-export's standard error.
    ASSERT_EQ(run.status, 0) << run.err;
    // Bytes reads the whole file, so any difference, even in whitespace, fails.
    EXPECT_TRUE(Bytes(file) == Bytes(exported)) << "the wizard's file differs from rendo-export's";
}

// The data selection as the wizard starts it, through the screen starter: the keyboard moves the
// list before and after 情報, and the rebuild's question (F7 in the details) names the data set of
// the line the keys went to.
TEST_F(WizardWalkTest, AfterTheDetailsTheKeysMoveTheListAgain) {
    TWizardScreens screens = walk.Screens();
    screens.StartProcess = StartProcessScreen;
    auto form = std::make_unique<TForm1>(inst->ProgramFile(), std::vector<std::string>{}, screens);
    ASSERT_TRUE(form->Created());
    RegisterDataSelectionScreen(form->Context());
    ASSERT_TRUE(form->Initialise());
    form->show();
    ASSERT_TRUE(test::WaitFor([&] { return walk.logons == 1; }));
    // page2 holds the open-data button.
    test::Next(*form);
    // Keys go where the user's keyboard sends them: to the widget with the focus.
    auto press = [](Qt::Key key) {
        // Without an active window there is no focus widget. The ASSERT only leaves this lambda,
        // so the key is then never sent.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    };
    std::string question, expected;
    bool looked = false;
    // The callback runs while the selection box is open, inside the open-data click below. All
    // checks on the box therefore happen here, not after that click returns.
    test::WhenModalOfTypeOpens<TDataSentakuBox>([&](TDataSentakuBox* box) {
        looked = true;
        // Keys go to the focused widget, so the grid must have the focus before any Down is
        // pressed.
        ASSERT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == box->Grid(); }));
        const int first = box->Grid()->currentRow();
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_EQ(box->Grid()->currentRow(), first + 2);
        // Registered before 情報 is pressed, so the details close as soon as they open. What matters
        // is where the focus lands afterwards.
        test::WhenModalOfTypeOpens<TDataSyosaiInfoBox>([](TDataSyosaiInfoBox* details) { details->CancelButton()->click(); });
        QTest::mouseClick(box->InfoButton(), Qt::LeftButton);
        // If the focus did not return to the grid, the next Down would go elsewhere. The message
        // names the widget that has the focus instead.
        EXPECT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == box->Grid(); }))
            << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        press(Qt::Key_Down);
        ASSERT_EQ(box->Grid()->currentRow(), first + 3);
        const TDataListRec& line = box->Line(first + 3);
        // The expected rebuild question is built from the data code and name of the line the three
        // Down presses reached, with \r as line break like the other box texts.
        expected = "データ「" + line.DataCode + " " + line.EntText + "」の再構築を行います。\rよろしいですか？";
        // No is queued before F7, so the question is answered without rebuilding anything.
        boxes.Answer(MsgButton::No);
        test::WhenModalOfTypeOpens<TDataSyosaiInfoBox>([&](TDataSyosaiInfoBox* details) {
            QTest::keyClick(details, Qt::Key_F7);
            // Only the last recorded box is kept, which is the box F7 raised.
            if (!boxes.Boxes().empty()) question = boxes.Boxes().back().text;
            details->CancelButton()->click();
        });
        QTest::mouseClick(box->InfoButton(), Qt::LeftButton);
        // Esc closes the selection without choosing, leaving the wizard's own data set.
        box->EscButton()->click();
    });
    form->OpenDataButton()->click();
    // looked shows the selection opened and the callback ran at all.
    EXPECT_TRUE(looked) << "the data selection did not open";
    EXPECT_EQ(question, expected);
    form->close();
}

// F7 in the details, reached as the user reaches it (the wizard's data selection through its real
// starter, 情報 on a damaged line): the data set is rebuilt, its damaged mark is gone from the data
// information and from the data list in the system database, and the line can be chosen at once.
TEST_F(WizardWalkTest, F7RebuildsADamagedDataSetFromTheWizardsDataSelection) {
    TWizardScreens screens = walk.Screens();
    screens.StartProcess = StartProcessScreen;
    auto form = std::make_unique<TForm1>(inst->ProgramFile(), std::vector<std::string>{}, screens);
    ASSERT_TRUE(form->Created());
    RegisterDataSelectionScreen(form->Context());
    ASSERT_TRUE(form->Initialise());
    form->show();
    ASSERT_TRUE(test::WaitFor([&] { return walk.logons == 1; }));
    test::Next(*form);
    const TConnectionSettings& cs = form->Context().Connection;
    // Opens its own connection to rwaccdef.fdb with the form's connection settings, runs one
    // statement in its own transaction and commits it. A write is then visible to the data
    // selection, and a read sees what the rebuild committed. A read returns the first column as an
    // integer; a write returns 0.
    auto systemInteger = [&](const std::string& sql, bool write) {
        TFbDatabase db("test");
        db.SetDatabaseName(cs.SysDir + "/rwaccdef.fdb");
        db.Params() = {"user_name=" + cs.DbUser, "password=" + cs.DbPassword, "lc_ctype=SJIS_0208"};
        db.Connect();
        // nowait makes a lock conflict fail at once instead of waiting on a lock held elsewhere.
        TFbTransaction t(db, {"write", "read_committed", "rec_version", "nowait"});
        t.StartTransaction();
        TFbQuery q(t);
        q.SetSQL(sql);
        int64_t value = 0;
        if (write) {
            q.ExecSQL();
        } else {
            q.Open();
            value = q.Field(0).AsInteger();
            q.Close();
        }
        t.Commit();
        return value;
    };
    std::string folder, f12;
    int rec = 0;
    bool rebuilt = false;
    test::WhenModalOfTypeOpens<TDataSentakuBox>([&](TDataSentakuBox* box) {
        // Not the data set the wizard itself has open: the next line.
        box->Grid()->setCurrentCell(box->Grid()->currentRow() + 1, 2);
        const TDataListRec& line = box->Line(box->Grid()->currentRow());
        // A non-empty name shows the line is a real data set, not an empty row.
        ASSERT_FALSE(line.EntText.empty());
        folder = line.LocalPath;
        rec = line.Rec;
        // Marks the data set damaged in both places checked after the rebuild: STATUS 10 in its
        // rwacc.ini, and DATA_STATUS 1 in DATALIST for its REC.
        IniFile(folder + "/rwacc.ini").WriteString("DATASTS", "STATUS", "10");
        systemInteger("UPDATE DATALIST SET DATA_STATUS=1 WHERE REC=" + std::to_string(rec), true);
        // Answers are queued in order: Yes for the rebuild question, then Ok for the completion
        // box.
        boxes.Answer(MsgButton::Yes);
        boxes.Answer(MsgButton::Ok);
        test::WhenModalOfTypeOpens<TDataSyosaiInfoBox>([&](TDataSyosaiInfoBox* details) {
            QTest::keyClick(details, Qt::Key_F7);
            // Rebuilt is read while the details are still open.
            rebuilt = details->Rebuilt();
            details->CancelButton()->click();
        });
        QTest::mouseClick(box->InfoButton(), Qt::LeftButton);
        // Read after the details close: the F12 choose label shows the line can be chosen at once.
        f12 = box->ChooseButton()->text().toStdString();
        box->EscButton()->click();
    });
    form->OpenDataButton()->click();
    ASSERT_TRUE(rebuilt) << (boxes.Boxes().empty() ? "" : boxes.Boxes().back().text);
    // rfind with position 0 tests whether the text starts with the completion message, which may
    // carry more text after it.
    EXPECT_EQ(boxes.Boxes().back().text.rfind("データの再構築が完了しました。", 0), 0u) << boxes.Boxes().back().text;
    EXPECT_EQ(f12, "F12:選択");
    // The rebuild must put STATUS back to 1 and DATA_STATUS back to 0.
    EXPECT_EQ(IniFile(folder + "/rwacc.ini", IniFile::Mode::Buffered).ReadString("DATASTS", "STATUS", ""), "1");
    EXPECT_EQ(systemInteger("SELECT DATA_STATUS FROM DATALIST WHERE REC=" + std::to_string(rec), false), 0);
    // Counts the copies the rebuild left, whose names start with rwacc_before_rebuild_, and
    // removes them so the shared sample installation stays as it was for later tests. Exactly one
    // copy is expected.
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("rwacc_before_rebuild_", 0) == 0) {
            ++copies;
            std::filesystem::remove(e.path());
        }
    EXPECT_EQ(copies, 1);
    form->close();
}

// No keeps the wizard open with the outcome still Failed. Closing the window afterwards asks
// nothing, since the box count stays 1, and sets Cancelled.
TEST_F(WizardWalkTest, CancelAsksTheCloseBoxDoesNot) {
    auto form = Start();
    boxes.Answer(MsgButton::No);
    form->CancelButton()->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"[キャンセル]ボタンが押されました。\r連動データの作成ウィザードを終了してもよろしいですか？\r"});
    // Until the wizard ends, its outcome reads Failed; it changes only once it closes.
    EXPECT_EQ(form->Outcome(), TOutcomeCode::Failed);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(form->Outcome(), TOutcomeCode::Cancelled);
}

// The focus is on the next button, not on cancel. Escape must still ask the cancel question: No
// keeps the wizard open, and Yes ends it as Cancelled.
TEST_F(WizardWalkTest, EscapeOnTheWindowIsTheCancelButton) {
    auto form = Start();
    const std::string question = "[キャンセル]ボタンが押されました。\r連動データの作成ウィザードを終了してもよろしいですか？\r";
    form->NextButton()->setFocus();
    boxes.Answer(MsgButton::No);
    QTest::keyClick(form->NextButton(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{question});
    boxes.Answer(MsgButton::Yes);
    QTest::keyClick(form->NextButton(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(BoxTexts(boxes), (std::vector<std::string>{question, question}));
    EXPECT_EQ(form->Outcome(), TOutcomeCode::Cancelled);
}

TEST_F(WizardWalkTest, OutputFilePageRefusesMissingNamesAndTheRootFolder) {
    auto form = Start();
    test::Next(*form);
    form->OpenDataButton()->click();
    test::Next(*form);
    test::Next(*form);
    ASSERT_EQ(form->Wizard()->CurrentPageName(), "page4");
    QStringList filters;
    // The file dialog is modal, so this lambda runs inside its event loop. It reads the filters
    // and rejects the dialog so the click returns. If no file dialog is active, filters stays
    // empty and the next check fails.
    QTimer::singleShot(0, form.get(), [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            dialog->reject();
        }
    });
    form->BrowseButton()->click();
    EXPECT_EQ(filters, (QStringList{"中間ﾌｧｲﾙ (*.xml)", "すべてのﾌｧｲﾙ(*.*) (*)"}));
    const std::string missing = "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r";
    const std::string root = "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(/)直下にﾌｧｲﾙは指定できません。\r別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r";
    const struct {
        const char* text;
        std::string box;
    } cases[] = {{"", missing}, {"/tmp/folder/", missing}, {"/data.xml", root}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.Clear();
        form->FileEdit()->setText(c.text);
        test::Next(*form);
        EXPECT_EQ(form->Wizard()->CurrentPageName(), "page4");
        EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{c.box});
        // The button still reads next, since page5 was never reached.
        EXPECT_EQ(form->NextButton()->text(), "次へ(&N) >");
    }
    // A name without a folder lands in the document folder, as the summary says.
    boxes.Clear();
    form->FileEdit()->setText("data.xml");
    test::Next(*form);
    ASSERT_EQ(form->Wizard()->CurrentPageName(), "page5");
    // A bare name is resolved against DocumentsFolder().
    EXPECT_EQ(form->Conditions()->ExportFile, DocumentsFolder() + "/data.xml");
    // Back from the summary: the next button reads "next" again; back to the first page hides "back".
    form->BackButton()->click();
    EXPECT_EQ(form->NextButton()->text(), "次へ(&N) >");
    // From page4, three Backs pass page3 and page2 to reach page1.
    for (int i = 0; i < 3; ++i) form->BackButton()->click();
    EXPECT_EQ(form->Wizard()->CurrentPageName(), "page1");
    EXPECT_TRUE(form->BackButton()->isHidden());
}

TEST_F(WizardWalkTest, FailedLogonEndsTheWizardWithOutcomeTwo) {
    walk.password = "wrong";
    auto form = std::make_unique<TForm1>(inst->ProgramFile(), std::vector<std::string>{}, walk.Screens());
    ASSERT_TRUE(form->Initialise());
    form->show();
    // A failed logon ends the wizard on its own: hidden, with outcome Failed.
    EXPECT_TRUE(test::WaitFor([&] { return form->Ended(); }));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Outcome(), TOutcomeCode::Failed);
    form.reset();
}

TEST_F(WizardWalkTest, CalledModeLeavesOutTheFilePageAndTellsTheCaller) {
    // RENDO_RUNTIME_DIR points into the test's temp dir for the wizard and its caller.
    test::ScopedEnv runtime("RENDO_RUNTIME_DIR", dir.File("run"));
    test::ScopedEnv password("RENDO_PASSWORD", inst->fullPassword);
    const std::string file = dir.File("called.xml");
    const struct {
        const char* walk;
        std::string file;
        int outcome;
    } cases[] = {{"finish", file, 0}, {"cancel", file, 1}, {"finish", dir.File("no-such-folder") + "/x/called.xml", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk + std::string(" ") + c.file);
        test::ScopedEnv mode("RENDO_WALK", c.walk);
        // The caller tool prints, on standard output, the datagrams the wizard sent it, and
        // returns the probe's exit status.
        const TRun run = RunProgram({RENDO_CALLER_TOOL, "-w", "4321", "-v", "7", RENDO_WALK_PROBE, c.file}, dir.Path().string());
        // All cases produce the same four datagrams; only the last value, the outcome, differs.
        EXPECT_EQ(run.out, "ENABLE 0\nFOREGROUND\nENABLE 1\nPOST 32769 7 " + std::to_string(c.outcome) + "\n") << run.err;
        EXPECT_EQ(run.status, c.outcome) << run.err;
    }
    // Bytes gives "(missing)" for a file that does not exist.
    ASSERT_NE(Bytes(file), "(missing)");
    test::ScopedEnv password2("RENDO_PASSWORD", inst->fullPassword);
    const std::string exported = dir.File("export.xml");
    // The probe's finish walk changes no choice, so rendo-export runs without range or tax
    // options.
    const TRun run = RunProgram({std::string(RENDO_BIN_DIR) + "/rendo-export", "--operator", std::to_string(kSampleFullOperator), "--row", "1",
                          "--out", exported},
                         dir.Path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    // The caller's value is the file's function number; rendo-export has no caller and writes 1.
    std::string wizard = Bytes(file);
    const std::string called = "<FUNCTIONID>7</FUNCTIONID>";
    ASSERT_NE(wizard.find(called), std::string::npos);
    // Only the first FUNCTIONID element is replaced; the rest of the file must match
    // rendo-export's byte for byte.
    wizard.replace(wizard.find(called), called.size(), "<FUNCTIONID>1</FUNCTIONID>");
    EXPECT_TRUE(wizard == Bytes(exported));
}

TEST_F(WizardWalkTest, FailedStartUpStillGivesTheCallerItsWindowBackWithTwo) {
    test::ScopedEnv runtime("RENDO_RUNTIME_DIR", dir.File("run"));
    std::filesystem::create_directories(dir.File("run"));
    // The socket number matches the first field of the called-mode argument. Next returns the next
    // datagram received, in order.
    test::CallerSocket caller(555);
    {
        // No application information beside this program.
        TForm1 form(dir.File("romeda-rendo"), {"555,32769,3," + dir.File("out.xml")}, walk.Screens());
        EXPECT_FALSE(form.Created());
        // ENABLE 0 arrives while the form still exists. The rest comes only after its destructor,
        // so those datagrams are checked after the block.
        EXPECT_EQ(caller.Next(), "ENABLE 0");
    }
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"アプリケーションの設定ファイル(AppInfo.ini)が見つかりませんでした。\rアプリケーションを強制終了します。"});
    EXPECT_EQ(caller.Next(), "FOREGROUND");
    EXPECT_EQ(caller.Next(), "ENABLE 1");
    EXPECT_EQ(caller.Next(), "POST 32769 3 2");
}

TEST_F(WizardWalkTest, VersionIsPrintedWithoutAWindow) {
    // --version must print the version line and exit 0 without opening a window.
    const TRun run = RunProgram({std::string(RENDO_BIN_DIR) + "/romeda-rendo", "--version"}, dir.Path().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string("romeda-rendo ") + kRendoVersion + "\n");
}

TEST_F(WizardWalkTest, CalledModeWithTooManyArgumentsNeverStarts) {
    // A second argument after the called-mode one is refused by the constructor, with one box.
    TForm1 form(inst->ProgramFile(), {"1,2,3,/tmp/a.xml", "extra"}, walk.Screens());
    EXPECT_FALSE(form.Created());
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{"不正な引数が渡されました。\r\rアプリケーションを強制終了します。"});
}

// In called mode the file comes from the argument and there is no file page. The file is checked
// when leaving page3 for the summary: the wizard stays on page3 and no Conditions are made.
TEST_F(WizardWalkTest, CalledModeChecksTheCallersFileWhenTheSummaryIsMade) {
    test::ScopedEnv runtime("RENDO_RUNTIME_DIR", dir.File("run"));
    const struct {
        std::string file;
        std::string box;
    } cases[] = {{"", "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r"},
                 {"/called.xml", "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(/)直下にﾌｧｲﾙは指定できません。\r別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Start waits for logons == 1, and the fixture's walk carries its count across iterations,
        // so it is reset for each one.
        walk.logons = 0;
        boxes.Clear();
        auto form = Start({"4321,32769,7," + c.file});
        test::Next(*form);
        form->OpenDataButton()->click();
        test::Next(*form);
        ASSERT_EQ(form->Wizard()->CurrentPageName(), "page3");
        test::Next(*form);
        EXPECT_EQ(form->Wizard()->CurrentPageName(), "page3");
        EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{c.box});
        EXPECT_FALSE(form->Conditions().has_value());
        // Each form is ended before the next iteration starts another.
        form->CloseByProgram();
    }
}

// Alt+N presses "次へ" and leaves the focus on the panel, as a click of the button by the program
// does: the cells the arrow keys chose are the ones the summary shows, with the start the rules
// give them.
TEST_F(WizardWalkTest, CalledModeTheArrowKeysChoiceReachesTheSummary) {
    test::ScopedEnv runtime("RENDO_RUNTIME_DIR", dir.File("run"));
    auto form = Start({"4321,32769,7," + dir.File("called.xml")});
    test::Next(*form);
    form->OpenDataButton()->click();
    test::Next(*form);
    ASSERT_EQ(form->Wizard()->CurrentPageName(), "page3");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TxKikanPanel16* panel = form->Panel();
    panel->setFocus();
    // The key goes to the window, as a user's key would, and reaches the panel through its focus.
    QTest::keyClick(form->windowHandle(), Qt::Key_Left);  // from the closing cell to the twelfth month
    // One Left moves the end from the closing cell to 14.
    ASSERT_EQ(panel->Edno(), 14);
    // In called mode there is no file page, so one Next goes from page3 straight to page5.
    form->NextButton()->click();
    ASSERT_EQ(form->Wizard()->CurrentPageName(), "page5");
    ASSERT_TRUE(form->Conditions().has_value());
    // The start the rules give is 0; the end is the 14 the arrow key chose.
    EXPECT_EQ(std::make_pair(form->Conditions()->Range.StartCell(), form->Conditions()->Range.EndCell()), std::make_pair(0, 14));
    EXPECT_TRUE(form->Summary()->toPlainText().contains(" 計算対象期間  : 2024年 4月 ～ 25年 3月")) << form->Summary()->toPlainText().toStdString();
    form->CloseByProgram();
}

// A fiscal year of fifteen months has no place on the period panel: both programs refuse the data
// set when it is opened, with the same words, and leave it free.
TEST_F(WizardWalkTest, BothProgramsRefuseAFiscalYearLongerThanTwelveMonthsWhenItIsOpened) {
    const std::string refusal = "会計期間が12ヶ月を超えるデータは連動できません。\rデータ選択画面を開き、別のデータを選択しますか？\r";
    {
        walk.row = 12;
        auto form = Start();
        test::Next(*form);
        // Cancel declines the offer to open the data selection again.
        boxes.Answer(MsgButton::Cancel);
        form->OpenDataButton()->click();
        EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{refusal});
        // A row count of 1 means the refused data set's information was not put on the grid.
        EXPECT_EQ(form->DataGrid()->rowCount(), 1) << "the refused data set is shown";
        // The refusal leaves the data set free, with STATUS 1.
        EXPECT_EQ(Status("0012"), "1");
        // Next is still refused, since no data set is chosen.
        test::Next(*form);
        EXPECT_EQ(form->Wizard()->CurrentPageName(), "page2");
        form->CloseByProgram();
    }
    EXPECT_EQ(Status("0012"), "1");

    test::ScopedEnv password("RENDO_PASSWORD", inst->fullPassword);
    const std::string out = dir.File("long.xml");
    const TRun run = RunProgram({std::string(RENDO_BIN_DIR) + "/rendo-export", "--operator", std::to_string(kSampleFullOperator), "--row",
                                 "12", "--out", out},
                                dir.Path().string());
    // rendo-export refuses with status 2 and the same words on standard error. It writes no file
    // and leaves no logon row.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("会計期間が12ヶ月を超えるデータは連動できません。"), std::string::npos) << run.err;
    EXPECT_EQ(Bytes(out), "(missing)");
    EXPECT_EQ(Status("0012"), "1");
    EXPECT_EQ(test::LogonRowCount(DataFolder(), inst->ProgramFile()), 0);
}

// A value of AppInfo.ini that cannot be used ends the start through the failure path: the message,
// and a calling product gets its window back with outcome 2.
TEST_F(WizardWalkTest, UnusableApplicationInformationEndsTheStartInBothModes) {
    // The installed AppInfo.ini is read once. Each case writes a copy with one value changed
    // beside a program path in the temp dir.
    std::string appInfo;
    ASSERT_TRUE(ReadWholeFile(std::string(RENDO_BIN_DIR) + "/AppInfo.ini", appInfo));
    const std::string end = "\rアプリケーションを強制終了します。";
    const struct {
        const char* line;
        const char* replacement;
        std::string box;
    } cases[] = {
        {"OEM=-", "OEM=", "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。" + end},
        {"DataInitFile=acc%d.gbk", "DataInitFile=acc%s.gbk",
         "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。" + end +
             "\r\rAppInfo.ini の DataInitFile の値が正しくありません。(acc%s.gbk)"},
        {"DataInitFile=acc%d.gbk", "DataInitFile=acc%d%d.gbk",
         "アプリケーションの設定ファイル(AppInfo.ini)の値を参照できませんでした。" + end +
             "\r\rAppInfo.ini の DataInitFile の値が正しくありません。(acc%d%d.gbk)"},
        {"ShareDir=tessorzaimu", "ShareDir=\x81", "アプリケーションの設定ファイル(AppInfo.ini)を参照できませんでした。" + end},
    };
    test::ScopedEnv runtime("RENDO_RUNTIME_DIR", dir.File("run"));
    std::filesystem::create_directories(dir.File("run"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        std::string changed = appInfo;
        // The line must exist in the installed file, or the case would test nothing.
        ASSERT_NE(changed.find(c.line), std::string::npos);
        changed.replace(changed.find(c.line), std::strlen(c.line), c.replacement);
        std::filesystem::create_directories(dir.File("prog"));
        // Every case overwrites the same file beside the same program path.
        WriteFileAtomically(dir.File("prog/AppInfo.ini"), changed);
        // Each broken file is tried stand-alone and called: the same single box, outcome 2, and in
        // called mode the caller's four datagrams.
        for (bool called : {false, true}) {
            SCOPED_TRACE(called ? "called" : "stand-alone");
            boxes.Clear();
            // The socket is made in both modes. Stand-alone, nothing may reach it, which the
            // "(none)" check shows.
            test::CallerSocket caller(556);
            {
                TForm1 form(dir.File("prog/romeda-rendo"), called ? std::vector<std::string>{"556,32769,3," + dir.File("out.xml")}
                                                                  : std::vector<std::string>{},
                            walk.Screens());
                EXPECT_FALSE(form.Created());
                EXPECT_EQ(OutcomeNumber(form.Outcome()), 2);
            }
            EXPECT_EQ(BoxTexts(boxes), std::vector<std::string>{c.box});
            if (called) {
                for (const char* datagram : {"ENABLE 0", "FOREGROUND", "ENABLE 1", "POST 32769 3 2"}) EXPECT_EQ(caller.Next(), datagram);
            }
            // After the four datagrams, or none when stand-alone, nothing more arrives.
            EXPECT_EQ(caller.Next(), "(none)");
        }
    }
}

// A signal (Ctrl-C, kill, the end of the desktop session) once a data set is open ends the wizard
// as its cancel button does, without the question: the data set free, the logon row gone, the
// caller told 1, and the exit status the shell's 128 + signal.
TEST_F(WizardWalkTest, ASignalEndsTheWizardAsCancelDoes) {
    // In hold mode the probe logs on, opens data set row 1 and waits, with its signal handling in
    // place.
    test::ScopedEnv runtime("RENDO_RUNTIME_DIR", dir.File("run"));
    test::ScopedEnv password("RENDO_PASSWORD", inst->fullPassword);
    test::ScopedEnv hold("RENDO_WALK", "hold");
    std::filesystem::create_directories(dir.File("run"));
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const std::string ready = dir.File("ready-" + std::to_string(sig));
        test::ScopedEnv readyFile("RENDO_WALK_READY", ready);
        test::CallerSocket caller(557);
        // The called-mode argument makes the probe report its outcome to the socket on 557.
        std::vector<std::string> args = {RENDO_WALK_PROBE, "557,32769,3," + dir.File("signal.xml")};
        // posix_spawn takes mutable char pointers ending in nullptr. They point into args, which
        // is not resized afterwards.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input and output go to /dev/null. Standard error goes to a file that is printed
        // when a check fails.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const std::string err = dir.File("probe.err");
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        // environ passes on the ScopedEnv values: the hold mode, the ready file, the password and
        // the runtime dir.
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        bool exited = false;
        // A probe the test gave up on must not outlive it.
        struct TReap {
            pid_t pid;
            bool& exited;
            ~TReap() {
                if (exited) return;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        } reap{pid, exited};
        // Polls up to 3000 times, 10 ms apart, so about 30 seconds, for the ready file, and stops
        // early if the probe exits. qWait keeps this process's event loop running meanwhile.
        for (int i = 0; i < 3000 && !std::filesystem::exists(ready); ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            QTest::qWait(10);
        }
        // A probe that exited before it was ready failed to start; its standard error says why.
        ASSERT_FALSE(exited) << Bytes(err);
        ASSERT_TRUE(std::filesystem::exists(ready)) << Bytes(err);
        // The probe's embedded engine holds the databases; only the data information can be read meanwhile.
        EXPECT_EQ(test::DataSetsNotFree(DataFolder()), std::vector<std::string>{"0001"});
        // Sent only after the ready file exists. The probe writes that file after its signal
        // handlers are in place.
        ASSERT_EQ(kill(pid, sig), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        exited = true;
        // WIFEXITED means the probe caught the signal and exited normally rather than being killed
        // by it. The status is then 128 + the signal.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << Bytes(err);
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << Bytes(err);
        // The caller gets its window back with outcome 1, as a cancel gives.
        for (const char* datagram : {"ENABLE 0", "FOREGROUND", "ENABLE 1", "POST 32769 3 1"}) EXPECT_EQ(caller.Next(), datagram);
        // The data set is free again and the probe's logon row is gone.
        EXPECT_EQ(test::DataSetsNotFree(DataFolder()), std::vector<std::string>{});
        EXPECT_EQ(test::LogonRowCount(DataFolder(), inst->ProgramFile()), 0);
    }
}

}  // namespace rendo
