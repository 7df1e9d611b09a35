#include "TUtiwakesyoDataExport.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "AppInfo.h"
#include "AtomicFile.h"
#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataModuleEngine.h"
#include "DbErrorReport.h"
#include "DbTestSupport.h"
#include "MessageBox.h"
#include "RunExport.h"
#include "ScopedEnv.h"
#include "SelectedData.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

using test::ScopedEnv;
using test::TempDir;

// The export object over the data module's open company database: a sample data set in a
// temporary folder opened as the wizard opens it, the engine error files in the product folder.
class UtiwakesyoDataExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedConnection_ = ConnectionSettings();
        savedSelected_ = SelectedData();
        savedFolders_ = WorkFolders();
        TConnectionSettings& cs = ConnectionSettings();
        cs = TConnectionSettings{};
        cs.DbUser = "ANCPPO";
        cs.SelectedDataPath = company.dir.Path().string();
        cs.LogDir = dir.File("log");
        std::filesystem::create_directories(cs.LogDir);
        WorkFolders().ProductDir = dir.Path().string();
        WriteFileAtomically(dir.File("hklm.reg"), "");
    }
    void TearDown() override {
        ConnectionSettings() = savedConnection_;
        SelectedData() = savedSelected_;
        WorkFolders() = savedFolders_;
        ResetTerminatingForTests();
    }

    //! Opens the data set, runs the whole-year export and closes it again.
    TOutcomeCode Export(const std::string& file) {
        TDM dm;
        EXPECT_TRUE(dm.fnAccDatConnected());
        EXPECT_TRUE(dm.fnGetAccInfo());
        const TACCINF& info = SelectedData().AccInf;
        TUtiwakesyoDataExport ex("/opt/rendo/rendo-export", file, 1, appInfo);
        const TExportConditions conditions = MakeExportConditions(
            info, "", TPeriodRange(info.StartCell, info.EndCell, info.EndCell), TTaxMode::Including, file);
        TDataModuleEngine engine(dm);
        ex.Engine = &engine;
        const TOutcomeCode result = RunExport(ex, conditions);
        ex.Engine = nullptr;
        dm.AccDatDisconnect();
        ex.SaveTargetSettings();
        return result;
    }

    test::TSampleCompanyDb company{1};  // the short first year
    TempDir dir;
    ScopedEnv appData{"RENDO_COMMON_APPDATA", dir.File("appdata")};
    ScopedEnv hklm{"RENDO_HKLM", dir.File("hklm.reg")};
    TAppInfoRec appInfo;
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped{boxes};

private:
    TConnectionSettings savedConnection_;
    TSelectedData savedSelected_;
    TWorkFolders savedFolders_;
};

TEST_F(UtiwakesyoDataExportTest, WritesEveryAccountOfTheDataSet) {
    company.db.Disconnect();
    const std::string file = dir.File("UG13.xml");
    ASSERT_EQ(Export(file), TOutcomeCode::Created);
    EXPECT_TRUE(boxes.Boxes().empty());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_NE(bytes.find("<KANJYOKAMOKU Count=\"1\"><KANJYOKAMOKU_CODE>111</KANJYOKAMOKU_CODE>"), std::string::npos);
}

// The engine reports a database error and carries on with what it had read; the export must not
// pass that off as the data set's balances.
TEST_F(UtiwakesyoDataExportTest, DatabaseErrorInTheEngineWritesNoFile) {
    TFbTransaction write(company.db, {"write", "concurrency", "nowait"});
    write.StartTransaction();
    TFbQuery drop(write);
    drop.SetSQL("DROP PROCEDURE SP_SISANHYO");
    drop.ExecSQL();
    write.Commit();
    company.db.Disconnect();

    const std::string file = dir.File("UG13.xml");
    WriteFileAtomically(file, "previous file");
    EXPECT_EQ(Export(file), TOutcomeCode::Failed);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].kind, MsgKind::Error);
    EXPECT_EQ(boxes.Boxes()[1].text, "科目の集計処理に失敗しました。\r\r");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, "previous file");
    EXPECT_TRUE(std::filesystem::exists(dir.File("FB_ERROR.TXT"))) << "the engine's own report";
}

}  // namespace
}  // namespace rendo
