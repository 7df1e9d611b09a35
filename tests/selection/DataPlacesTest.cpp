#include "DataPlaces.h"

#include <cstdlib>
#include <fstream>

#include "ClientSettings.h"
#include "DataRebuild.h"
#include "DatabaseBuilder.h"
#include "IniFile.h"
#include "SampleInstallationFixture.h"
#include "SelectionStateCheck.h"
#include "TDataSentakuListCtl.h"
#include "TempDatabase.h"

using namespace rendo;
using namespace rendo::test;

namespace {

class DataPlacesTest : public SampleInstallationTest {
protected:
    //! Runs a statement through the data module's own system attachment (the database may be on a
    //! server, which no second local attachment could reach).
    void Exec(const std::string& sql) {
        TTransactionScope scope(dm->IBTransactionDEF);
        TFbQuery q(dm->IBTransactionDEF);
        q.SetSQL(sql);
        q.ExecSQL();
        scope.Commit();
    }
    std::string Text(const std::string& sql) {
        TTransactionScope scope(dm->IBTransactionDEF);
        TFbQuery q(dm->IBTransactionDEF);
        q.SetSQL(sql);
        q.Open();
        std::string text;
        for (; !q.Eof(); q.Next()) text += q.Field(0).AsString() + ";";
        q.Close();
        scope.Commit();
        return text;
    }
    static std::vector<int32_t> Recs(const std::vector<TDataPlace>& places) {
        std::vector<int32_t> recs;
        for (const TDataPlace& p : places) recs.push_back(p.Rec);
        return recs;
    }
};

}  // namespace

// A system database without places gets them on the first listing, and only once; the places offered
// are the named ones in the office's order.
TEST_F(DataPlacesTest, TheFirstListingCreatesThePlacesAndOffersTheNamedOnes) {
    char shortFolder[] = "/tmp/rpXXXXXX";
    ASSERT_NE(mkdtemp(shortFolder), nullptr);
    TempDir longFolder;  // more than the 20 characters a place's name holds
    const struct {
        std::string folder;
        std::string standardName;
    } cases[] = {{shortFolder, shortFolder}, {longFolder.Path().string(), "標準の場所"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        {
            TFbDatabase sys("test");
            CreateSystemDatabase(sys, c.folder + "/rwaccdef.fdb", {ctx.Connection.DbUser, ctx.Connection.DbPassword});
        }
        ctx.Connection.SysDir = c.folder;
        ASSERT_TRUE(dm->fnAccDefConnected({}, true));
        std::vector<TDataPlace> places;
        ASSERT_TRUE(ReadDataPlaces(ctx, places));
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].Rec, 0);
        EXPECT_EQ(places[0].Name, c.standardName);
        EXPECT_EQ(places[0].Path, c.folder);
        EXPECT_EQ(Text("SELECT COUNT(*) FROM DATAPLACEMAN"), "100;");
        EXPECT_EQ(Text("SELECT ORDERKBN || '|' || NAME || '|' || PATH FROM DATAPLACEMAN WHERE REC IN (0, 5) ORDER BY REC"),
                  "1|" + c.standardName + "|" + c.folder + ";6||" + c.folder + "05;");

        Exec("UPDATE DATAPLACEMAN SET NAME='七番目', ORDERKBN=0 WHERE REC=7");
        Exec("UPDATE DATAPLACEMAN SET NAME='三番目' WHERE REC=3");
        ASSERT_TRUE(ReadDataPlaces(ctx, places));
        EXPECT_EQ(Recs(places), (std::vector<int32_t>{7, 0, 3}));
        EXPECT_EQ(places[0].Name, "七番目");
        EXPECT_EQ(Text("SELECT COUNT(*) FROM DATAPLACEMAN"), "100;");
        dm->IBDatabaseDEF.ForceClose();
    }
    std::filesystem::remove_all(shortFolder);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The sample installation's second place on the loopback server: listed in its own data list, its
// locks kept apart from the standard place's rows of the same number, in use while it is open and
// free after.
TEST_F(DataPlacesTest, APlaceOnADatabaseServerIsListedOpenedAndFreed) {
    const std::optional<TestServer> server = FindTestServer();
    if (!server) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    const std::string root = SampleInstallation::Get().root;
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login \"$(cat '" + root +
                              "/db-user')\" '" + root + "/db-password' '" + server->dir + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0);
    FileRestorer keepSettings(WorkFolders().ClientSettingsFile);
    {
        IniFile ini(WorkFolders().ClientSettingsFile, IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "HOSTNAME", server->host);
        ini.WriteString("SERVER", "SYSDIR", ctx.Connection.SysDir);
        ini.UpdateFile();
    }
    TLogonEntry entry;
    entry.ConnectionKind = 1;
    entry.OperatorCodeText = std::to_string(kSampleFullOperator);
    entry.Password = SampleInstallation::Get().fullPassword;
    ASSERT_EQ(LogonOk(ctx, entry).Result, TLogonResult::LoggedOn) << (boxes.Boxes().empty() ? "" : boxes.Boxes()[0].text);
    const std::string host = ctx.Connection.ServerName;
    ASSERT_EQ(host, server->host);

    std::vector<TDataPlace> places;
    ASSERT_TRUE(ReadDataPlaces(ctx, places));
    ASSERT_EQ(Recs(places), (std::vector<int32_t>{0, kSampleSecondPlace}));
    EXPECT_EQ(places[1].Name, kSampleSecondPlaceName);

    ctx.Selected.DataPlaceRec = kSampleSecondPlace;
    TDataSentakuListCtl list(ctx);
    EXPECT_EQ(list.Table(), "DATALIST_EX");
    ASSERT_TRUE(list.Execute(2));
    ASSERT_GE(list.Rows.size(), 2u);
    EXPECT_EQ(list.Rows[0].Row.EntText, "サンプル商事");
    EXPECT_EQ(list.Rows[1].Row.EntText, "医療法人青葉会");
    EXPECT_EQ(list.Rows[2].Row.EntText, "");
    const std::string path = list.Rows[0].Row.LocalPath;
    EXPECT_EQ(path, ctx.Connection.SysDir + "01/0001");
    for (const TDataSentakuRec& r : list.Rows) EXPECT_TRUE(r.Children.empty()) << r.Row.Rec;

    // A lock on row 1 of the standard place is not one on row 1 of this place, nor the other way round.
    auto status = [&] {
        TDataInfomationRec rec;
        TDataInfomation(ctx).ReadIniFile(host, path, rec);
        return rec.Status;
    };
    Exec("UPDATE DATALIST SET DATALOCK=12 WHERE REC=1");
    EXPECT_EQ(status(), dsFree);
    Exec("UPDATE DATALIST SET DATALOCK=0 WHERE REC=1");
    Exec("UPDATE DATALIST_EX SET DATALOCK=12 WHERE DATAPLACEREC=1 AND REC=1");
    EXPECT_EQ(status(), dsDataLock);
    EXPECT_EQ(CheckDataSelectable(ctx, path), TSelectState::Refused);
    ctx.Selected.DataPlaceRec = 0;
    EXPECT_EQ(status(), dsFree) << "the standard place's data list has no row of this folder";
    ctx.Selected.DataPlaceRec = kSampleSecondPlace;
    Exec("UPDATE DATALIST_EX SET DATALOCK=0 WHERE DATAPLACEREC=1 AND REC=1");
    boxes.Clear();

    ASSERT_TRUE(ChooseDataLine(ctx, list.Rows[0].Row));
    EXPECT_EQ(ctx.Connection.SelectedDataPath, path);
    ASSERT_TRUE(ConnectDataSetInUse(ctx, host, path));
    // Another desk of the office, in the same place, sees the data set in use.
    TSessionContext desk(&boxes);
    desk.Connection = ctx.Connection;
    desk.Shared = ctx.Shared;
    desk.Selected.DataPlaceRec = kSampleSecondPlace;
    TDM deskDm(desk);
    ASSERT_TRUE(deskDm.fnAccDefConnected(host, true));
    auto deskStatus = [&] {
        TDataInfomationRec rec;
        TDataInfomation(desk).ReadIniFile(host, path, rec);
        return rec.Status;
    };
    EXPECT_EQ(deskStatus(), dsInUse);
    EXPECT_EQ(CheckDataSelectable(desk, path), TSelectState::Selectable) << "a server lets desks share a data set";
    // The summary of the open data set goes to this place's row when it is freed with the list update.
    Exec("UPDATE DATALIST_EX SET ENTTEXT='古い名前' WHERE DATAPLACEREC=1 AND REC=1");
    ReleaseDataSet(ctx, path, true);
    EXPECT_EQ(deskStatus(), dsFree);
    deskDm.IBDatabaseDEF.ForceClose();
    EXPECT_EQ(Text("SELECT ENTTEXT FROM DATALIST_EX WHERE DATAPLACEREC=1 AND REC=1"), "サンプル商事;");
    EXPECT_EQ(Text("SELECT ENTTEXT FROM DATALIST WHERE REC=1"), "サンプル商事;");
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;

    // The server rebuilds the data set on its own paths, but not while another desk has it open.
    {
        TFbDatabase other("other desk");
        other.SetDatabaseName(host + ":" + path + "/rwacc.fdb");
        other.Params() = {"user_name=" + ctx.Connection.DbUser, "password=" + ctx.Connection.DbPassword};
        other.Connect();
        const TRebuildResult refused = RebuildDataSet(ctx, path);
        EXPECT_FALSE(refused.Done);
        EXPECT_EQ(refused.Message.rfind("このデータは他で使用されているため、再構築できません。", 0), 0u) << refused.Message;
    }
    const TRebuildResult rebuilt = RebuildDataSet(ctx, path);
    ASSERT_TRUE(rebuilt.Done) << rebuilt.Message;
    EXPECT_TRUE(std::filesystem::exists(rebuilt.CopyAside));
    std::filesystem::remove(rebuilt.CopyAside);
    EXPECT_EQ(status(), dsFree);
    for (const auto& e : std::filesystem::directory_iterator(path))
        EXPECT_EQ(e.path().filename().string().find(".rebuild"), std::string::npos) << e.path();
}
