// The data selection as the wizard starts it, through the shared frame's real starter: its "設定"
// opens the data place manager, "更新" rewrites what the data sets' files say, and the drop-down
// lists each data place's own data sets. What was stored is read back from the system database and
// the data information files.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <gtest/gtest.h>

#include "DataInfoFile.h"
#include "DataSelectionScreen.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "IniFile.h"
#include "ProcessScreen.h"
#include "ProcessStarter.h"
#include "SampleInstallationFixture.h"
#include "TDataPlaceManBox.h"
#include "TDataSentakuBox.h"
#include "WizardWalk.h"
#include "WizardWalkFixture.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

//! Runs `act` on the next modal window of type T once the event loop shows it; windows of other
//! types (the one that opens it) are passed over.
template <class T>
void WhenOpens(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(*window);
    });
    timer->start();
}

class DataPlaceWalkTest : public test::WizardWalkFixture {
protected:
    void TearDown() override { UnregisterProcessScreen(kDataPlaceManager); }

    //! A wizard with the real screens: the data selection and the data place manager started by
    //! name through the shared frame's starter, as romeda-rendo runs them. With `server` the
    //! operator logs on to the data through the server road on this computer (127.0.0.1).
    std::unique_ptr<TForm1> StartReal(bool server) {
        TWizardScreens screens = walk.Screens();
        screens.StartProcess = StartProcessScreen;
        auto form = std::make_unique<TForm1>(inst->ProgramFile(), std::vector<std::string>{}, screens);
        EXPECT_TRUE(form->Created());
        RegisterDataSelectionScreen(form->Context());
        EXPECT_TRUE(form->Initialise());
        sysDir = form->Context().Connection.SysDir;
        if (server) {
            IniFile ini(WorkFolders().ClientSettingsFile, IniFile::Mode::Buffered);
            ini.WriteString("SERVER", "HOSTNAME", "127.0.0.1");
            ini.WriteString("SERVER", "SYSDIR", sysDir);
            ini.UpdateFile();
            walk.connectionKind = 1;
            walk.serverName = "127.0.0.1";
        }
        form->show();
        EXPECT_TRUE(test::WaitFor([&] { return walk.logons == 1; }));
        test::Next(*form);
        return form;
    }

    //! Runs statements on the system database, or reads the first column of a query (";" after each row).
    std::string Sql(const std::string& sql) const {
        TFbDatabase db("test");
        db.SetDatabaseName(sysDir + "/rwaccdef.fdb");
        db.Params() = {"user_name=" + walk.ctx->Connection.DbUser, "password=" + walk.ctx->Connection.DbPassword,
                       "lc_ctype=SJIS_0208"};
        db.Connect();
        TFbTransaction t(db, {"write", "read_committed", "rec_version", "nowait"});
        t.StartTransaction();
        TFbQuery q(t);
        q.SetSQL(sql);
        std::string text;
        if (sql.starts_with("SELECT")) {
            for (q.Open(); !q.Eof(); q.Next()) text += q.Field(0).AsString() + ";";
            q.Close();
        } else {
            q.ExecSQL();
        }
        t.Commit();
        db.Disconnect();
        return text;
    }

    std::string sysDir;
    test::FileRestorer keepSettings{WorkFolders().ClientSettingsFile};
};

//! The boxes' texts; errors left out, which say that this computer's engine does not show the
//! login its attachments (a real server may).
std::vector<std::string> Texts(const ScriptedMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& b : boxes.Boxes())
        if (b.kind != MsgKind::Error) texts.push_back(b.text);
    return texts;
}

QStringList Places(const TDataSentakuBox& box) {
    QStringList names;
    for (int i = 0; i < box.PlaceBox()->count(); ++i) names << box.PlaceBox()->itemText(i);
    return names;
}

}  // namespace

// 設定 in the wizard's data selection opens the manager; a place named there (its folder checked on
// the server) is offered at once and gets its data list, and one removed goes with its data list
// while its folder stays.
TEST_F(DataPlaceWalkTest, SettingsNamesAndRemovesADataPlaceThroughTheWizardsStarter) {
    auto form = StartReal(true);
    const std::string folder = dir.File("第三 事務所");
    std::filesystem::create_directories(folder);
    const std::string missing = dir.File("ない フォルダ");
    const std::string second = kSampleSecondPlaceName;
    bool selectionSeen = false, firstManagerSeen = false, secondManagerSeen = false;

    WhenOpens<TDataSentakuBox>([&](TDataSentakuBox& box) {
        selectionSeen = true;
        const int standardLines = box.LineCount();
        EXPECT_EQ(Places(box), (QStringList{"標準の場所", QString::fromStdString(second)}));
        ASSERT_TRUE(box.PlaceSettingsButton()->isVisible());

        WhenOpens<TDataPlaceManBox>([&](TDataPlaceManBox& manager) {
            firstManagerSeen = true;
            EXPECT_EQ(manager.windowTitle(), "データの場所の設定");
            ASSERT_EQ(manager.Grid()->rowCount(), 100);
            EXPECT_EQ(manager.Grid()->item(1, 1)->text(), QString::fromStdString(second));
            // The standard place and a named one keep their folders; they cannot be removed or moved.
            manager.SelectPlace(0);
            EXPECT_TRUE(manager.FolderEdit()->isReadOnly());
            EXPECT_FALSE(manager.RemoveButton()->isEnabled());

            manager.SelectPlace(4);
            EXPECT_FALSE(manager.FolderEdit()->isReadOnly());
            EXPECT_FALSE(manager.RemoveButton()->isEnabled());
            manager.NameEdit()->setText("第三事務所");
            manager.FolderEdit()->setText(QString::fromStdString(missing));
            manager.SaveButton()->click();
            manager.FolderEdit()->setText(QString::fromStdString(folder));
            manager.SaveButton()->click();
            EXPECT_EQ(manager.Grid()->item(4, 1)->text(), "第三事務所");
            EXPECT_TRUE(manager.FolderEdit()->isReadOnly()) << "a named place keeps its folder";
            manager.CloseButton()->click();
        });
        box.PlaceSettingsButton()->click();
        EXPECT_EQ(Places(box), (QStringList{"標準の場所", QString::fromStdString(second), "第三事務所"}));
        EXPECT_EQ(box.PlaceBox()->currentIndex(), 0) << "the place shown stays shown";
        EXPECT_EQ(Sql("SELECT NAME || '|' || PATH FROM DATAPLACEMAN WHERE REC=4"), "第三事務所|" + folder + ";");
        EXPECT_EQ(Sql("SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=4"), "120;");
        EXPECT_EQ(Sql("SELECT PASNAME FROM DATALIST_EX WHERE DATAPLACEREC=4 AND REC=3"), folder + "/0003;");

        // A locked data set keeps its place; once free, the place goes, its folder stays.
        box.PlaceBox()->setCurrentIndex(2);
        box.ChoosePlace(2);
        Sql("UPDATE DATALIST_EX SET DATALOCK=12 WHERE DATAPLACEREC=4 AND REC=2");
        WhenOpens<TDataPlaceManBox>([&](TDataPlaceManBox& manager) {
            secondManagerSeen = true;
            manager.SelectPlace(4);
            ASSERT_TRUE(manager.RemoveButton()->isEnabled());
            manager.RemoveButton()->click();
            EXPECT_EQ(manager.Grid()->item(4, 1)->text(), "第三事務所");
            Sql("UPDATE DATALIST_EX SET DATALOCK=0 WHERE DATAPLACEREC=4 AND REC=2");
            manager.RemoveButton()->click();
            EXPECT_EQ(manager.Grid()->item(4, 1)->text(), "");
            manager.SelectPlace(0);
            manager.NameEdit()->setText("");
            manager.SaveButton()->click();
            manager.close();
        });
        box.PlaceSettingsButton()->click();
        EXPECT_EQ(Places(box), (QStringList{"標準の場所", QString::fromStdString(second)}));
        EXPECT_EQ(box.PlaceBox()->currentIndex(), 0) << "the removed place is no longer shown";
        EXPECT_EQ(box.LineCount(), standardLines) << "the standard place's data sets";
        box.EscButton()->click();
    });
    form->OpenDataButton()->click();
    EXPECT_TRUE(selectionSeen);
    EXPECT_TRUE(firstManagerSeen);
    EXPECT_TRUE(secondManagerSeen);

    EXPECT_EQ(Texts(boxes), (std::vector<std::string>{
                                "サーバー上にフォルダ「" + missing + "」がありません。\rサーバー上にあるフォルダを指定して下さい。",
                                "データの場所「第三事務所」を削除します。\rこのデータの場所のデータリストも削除されます"
                                "（データのフォルダは削除されません）。\rよろしいですか？",
                                "このデータの場所のデータは使用中のため、削除できません。\r" + folder + "/0002",
                                "データの場所「第三事務所」を削除します。\rこのデータの場所のデータリストも削除されます"
                                "（データのフォルダは削除されません）。\rよろしいですか？",
                                "データの場所名が入力されていません。"}));
    EXPECT_EQ(Sql("SELECT NAME || '|' || PATH FROM DATAPLACEMAN WHERE REC=4"), "|" + folder + ";");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=4"), "0;");
    EXPECT_NE(Sql("SELECT NAME FROM DATAPLACEMAN WHERE REC=0"), ";");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    form->CloseByProgram();
}

// A place numbered below 0 is a place of its own: its data list, not the standard place's.
TEST_F(DataPlaceWalkTest, APlaceNumberedBelowZeroListsItsOwnDataSets) {
    auto form = StartReal(true);
    Sql("INSERT INTO DATAPLACEMAN (REC,ORDERKBN,NAME,PATH) VALUES (-1,0,'旧支店','" + sysDir + "-1')");
    Sql("SELECT REC FROM SP_DATALIST_INSERT(-1,'" + sysDir + "-1',2)");
    Sql("UPDATE DATALIST_EX SET ENTTEXT='支店の会社',SHOUGOU='支店の会社',DATATYPE=1,CODETYPE=1,VER_MAJOR=9 "
        "WHERE DATAPLACEREC=-1 AND REC=1");
    int lines = -1;
    std::string path;
    WhenOpens<TDataSentakuBox>([&](TDataSentakuBox& box) {
        EXPECT_EQ(box.PlaceBox()->itemText(0), "旧支店");
        box.PlaceBox()->setCurrentIndex(1);
        box.ChoosePlace(1);
        box.PlaceBox()->setCurrentIndex(0);
        box.ChoosePlace(0);
        lines = box.LineCount();
        if (lines > 0) path = box.Line(0).DataPath;
        box.EscButton()->click();
    });
    form->OpenDataButton()->click();
    Sql("DELETE FROM DATAPLACEMAN WHERE REC=-1");
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(path, sysDir + "-1/0001");
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=-1"), "0;");
    form->CloseByProgram();
}

// On this computer the drop-down names the standard place as the server's list does, and "更新"
// writes the update lock the books hold back to the data information file and the data list, not
// only their summary.
TEST_F(DataPlaceWalkTest, TheRefreshWritesTheUpdateLockOfTheBooksBack) {
    auto form = StartReal(false);
    const std::string data = sysDir + "/0003";
    test::FileRestorer keepInfo(DataInfoFile(data));
    const auto setLock = [&](int lock) {
        TFbDatabase db("books");
        db.SetDatabaseName(data + "/rwacc.fdb");
        db.Params() = {"user_name=" + walk.ctx->Connection.DbUser, "password=" + walk.ctx->Connection.DbPassword};
        db.Connect();
        TFbTransaction t(db, {"write", "read_committed", "rec_version", "nowait"});
        t.StartTransaction();
        TFbQuery q(t);
        q.SetSQL("UPDATE ACCDEF1 SET DATALOCK=" + std::to_string(lock));
        q.ExecSQL();
        t.Commit();
        db.Disconnect();
    };
    ASSERT_EQ(IniFile(DataInfoFile(data)).ReadInteger("DATASTS", "UPDATE_LOCK", -1), 0);
    ASSERT_EQ(Sql("SELECT UPDATE_LOCK FROM DATALIST WHERE REC=3"), "0;");
    setLock(1);
    QStringList places;
    WhenOpens<TDataSentakuBox>([&](TDataSentakuBox& box) {
        places = Places(box);
        box.RefreshButton()->click();
        box.EscButton()->click();
    });
    form->OpenDataButton()->click();
    setLock(0);
    const std::string lockInFile = IniFile(DataInfoFile(data)).ReadString("DATASTS", "UPDATE_LOCK", "");
    const std::string lockInList = Sql("SELECT UPDATE_LOCK FROM DATALIST WHERE REC=3");
    Sql("UPDATE DATALIST SET UPDATE_LOCK=0 WHERE REC=3");
    EXPECT_EQ(places, QStringList{"標準の場所"});
    EXPECT_EQ(lockInFile, "1");
    EXPECT_EQ(lockInList, "1;");
    EXPECT_EQ(IniFile(DataInfoFile(data)).ReadString("DATASTS", "STATUS", ""), "1") << "the state is kept";
    form->CloseByProgram();
}

}  // namespace rendo
