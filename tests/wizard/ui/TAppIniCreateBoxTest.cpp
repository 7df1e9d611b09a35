/*
 * Tests the data-server dialog against a temporary client ini file. SetUp points the global
 * WorkFolders at a fresh rwzaimu.ini with a filled SERVER section, and TearDown resets it. Message
 * boxes are scripted, so any error the dialog raises is recorded in boxes and never shown. Each
 * test sets DataPlaceMode before it builds the dialog. The tests cover the prefilled fields, the
 * values saved on OK, the rejection rules for each mode, Cancel, and the computer browser.
 */
#include "TAppIniCreateBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "ConnectionSettings.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "SharedSettings.h"
#include "TempDir.h"
#include "WidgetDriver.h"
#include "WorkFolders.h"

using namespace rendo;
using namespace rendo::test;

namespace {

class TAppIniCreateBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Given with backslashes, but offered as "/tessorzaimu/data" when the ini has no SERVER
        // section, so the dialog turns the separators around.
        ctx.Shared.ServerDir = "\\tessorzaimu\\data";
        WorkFolders().ClientSettingsFile = dir.File("rwzaimu.ini");
        IniFile ini(WorkFolders().ClientSettingsFile);
        ini.WriteString("SERVER", "HOSTNAME", "fileserver");
        ini.WriteString("SERVER", "SYSDIR", "/srv/Tessor/data");
        ini.WriteString("SERVER", "USER", "ancppo");
        ini.WriteString("SERVER", "PASSWORD", "Secret");
    }
    // Puts the global folders back, so the path into this test's temporary folder does not carry
    // over to later tests.
    void TearDown() override { WorkFolders() = TWorkFolders{}; }

    std::string Server(const std::string& key) {
        return IniFile(WorkFolders().ClientSettingsFile).ReadString("SERVER", key, "<none>");
    }

    TempDir dir;
    // The order matters: scoped takes boxes, and ctx takes its address, so boxes must be built
    // first and destroyed last.
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped{boxes};
    TSessionContext ctx{&boxes};
};

}  // namespace

TEST_F(TAppIniCreateBoxTest, ShowsTheServerSectionAndSavesWhatWasEntered) {
    ctx.Connection.DataPlaceMode = 1;
    TAppIniCreateBox box(nullptr, ctx);
    box.show();
    EXPECT_EQ(box.windowTitle(), "データサーバーの設定");
    EXPECT_EQ(box.ComputerName()->text(), "fileserver");
    EXPECT_EQ(box.DataPlace()->text(), "/srv/Tessor/data");
    // Padding and capitals are added on purpose: the name is saved trimmed and lowercased as
    // "accountserver", and the folder loses its trailing slash.
    box.ComputerName()->setText(" AccountServer ");
    box.DataPlace()->setText("/srv/Tessor/Data2/");
    box.OkButton()->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ctx.Connection.ServerName, "accountserver");
    EXPECT_EQ(Server("HOSTNAME"), "accountserver");
    EXPECT_EQ(Server("SYSDIR"), "/srv/Tessor/Data2");  // folders keep their letter case
    // USER and PASSWORD were not edited, yet OK rewrites them: "ancppo" comes back as "ANCPPO" and
    // "Secret" as "secret".
    EXPECT_EQ(Server("USER"), "ANCPPO");
    EXPECT_EQ(Server("PASSWORD"), "secret");
    EXPECT_EQ(Server("GOGLOBAL"), "NO");
}

TEST_F(TAppIniCreateBoxTest, OkRulesByConnectionKind) {
    // section and savedHost are checked only for accepted cases; mode 0 keeps no host even when a
    // name is typed.
    struct Case {
        int mode;
        const char* computer;
        const char* message;  // empty: accepted
        const char* section;
        const char* savedHost;
    } cases[] = {
        {1, "  ", "コンピュータ名が指定されていません。\r入力してください。", "", ""},
        {2, "", "コンピュータ名が指定されていません。\r", "", ""},
        {2, "SbcHost", "", "SBC", "sbchost"},
        {0, "ignored", "", "LOCAL", ""},
    };
    for (const auto& c : cases) {
        // Clearing per case lets the size checks count only this case's boxes.
        boxes.Clear();
        ctx.Connection.DataPlaceMode = c.mode;
        TAppIniCreateBox box(nullptr, ctx);
        box.show();
        box.ComputerName()->setText(c.computer);
        box.OkButton()->click();
        if (*c.message) {
            // A rejected OK leaves the dialog open, so the user can correct the name.
            EXPECT_TRUE(box.isVisible()) << c.mode;
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.mode;
            EXPECT_EQ(boxes.Boxes()[0].text, c.message);
            EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
            EXPECT_EQ(boxes.Boxes()[0].buttons, std::vector<MsgButton>{MsgButton::Yes});
        } else {
            EXPECT_EQ(box.result(), QDialog::Accepted) << c.mode;
            EXPECT_TRUE(boxes.Boxes().empty()) << c.mode;
            IniFile ini(WorkFolders().ClientSettingsFile);
            EXPECT_EQ(ini.ReadString(c.section, "HOSTNAME", "<none>"), c.savedHost) << c.mode;
            // GOGLOBAL is "YES" only for mode 2, which saves into the SBC section.
            EXPECT_EQ(ini.ReadString(c.section, "GOGLOBAL", ""), c.mode == 2 ? "YES" : "NO") << c.mode;
        }
    }
}

TEST_F(TAppIniCreateBoxTest, CancelWritesNothingAndAnEmptyServerOffersTheDefaultFolder) {
    // Without a SERVER section, the dialog falls back to ctx.Shared.ServerDir for the folder and
    // to an empty name.
    IniFile(WorkFolders().ClientSettingsFile).EraseSection("SERVER");
    ctx.Connection.DataPlaceMode = 1;
    TAppIniCreateBox box(nullptr, ctx);
    box.show();
    EXPECT_EQ(box.ComputerName()->text(), "");
    EXPECT_EQ(box.DataPlace()->text(), "/tessorzaimu/data");
    box.ComputerName()->setText("server");
    box.CancelButton()->click();
    EXPECT_EQ(box.result(), QDialog::Rejected);
    // The typed name must not leak in: Cancel leaves the section absent.
    EXPECT_FALSE(IniFile(WorkFolders().ClientSettingsFile).SectionExists("SERVER"));
}

TEST_F(TAppIniCreateBoxTest, TheBrowserPutsTheChosenComputerIntoTheField) {
    ctx.Connection.DataPlaceMode = 1;
    // The third argument supplies the names that the browser lists.
    TAppIniCreateBox box(nullptr, ctx, [] { return std::vector<std::string>{"alpha", "beta"}; });
    box.show();
    QStringList offered;
    // Registered before the click, because the browser opens modally inside that click and the
    // test regains control only when it closes.
    WhenModalOpens([&](QWidget* browser) {
        auto* list = browser->findChild<QListWidget*>("computers");
        for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
        // Row 1 is "beta", the name the field must show afterwards.
        list->setCurrentRow(1);
        qobject_cast<QDialog*>(browser)->accept();
    });
    box.BrowseButton()->click();
    EXPECT_EQ(offered, (QStringList{"alpha", "beta"}));
    EXPECT_EQ(box.ComputerName()->text(), "beta");
}
