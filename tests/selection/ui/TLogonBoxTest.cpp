/*
 * Exercises the logon dialog against the sample installation. It covers refusals for a wrong code
 * or password, a missing server name, an operator logged on elsewhere and a paused code, then
 * successful logons in stand-alone mode and with user groups. The fixture copies the client
 * settings file for each test and restores it in TearDown, because a successful logon rewrites the
 * saved connection kind there.
 */
#include "TLogonBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "IniFile.h"
#include "SampleInstallationFixture.h"
#include "WorkFolders.h"

using namespace rendo;
using namespace rendo::test;

namespace {

constexpr const char* kWrongCode = "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";

class TLogonBoxTest : public SampleInstallationTest {
protected:
    void SetUp() override {
        SampleInstallationTest::SetUp();
        // Held by pointer so TearDown can restore the file before the base fixture's teardown
        // runs.
        keepSettings = std::make_unique<FileRestorer>(WorkFolders().ClientSettingsFile);
    }
    void TearDown() override {
        keepSettings.reset();
        SampleInstallationTest::TearDown();
    }
    std::string Connect() {
        return IniFile(WorkFolders().ClientSettingsFile).ReadString("APPLICATION", "CONNECT", "<none>");
    }

    std::unique_ptr<FileRestorer> keepSettings;
};

}  // namespace

TEST_F(TLogonBoxTest, RefusalsKeepTheWindowOpenWithTheirMessage) {
    struct Case {
        const char* code;
        std::string password;
        bool clientServer;
        const char* message;
        bool focusOnCode;
        bool connects;  // whether the system database was asked at all
    } cases[] = {
        {"9", SampleInstallation::Get().fullPassword, false, kWrongCode, true, false},
        {"11", "wrong", false, kWrongCode, true, true},
        {"11", SampleInstallation::Get().fullPassword, true,
         "データサーバーのコンピュータ名が設定されていません。\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。",
         false, false},
    };
    // One dialog serves all cases, so each case also checks that a refusal leaves the dialog
    // usable.
    TLogonBox box(nullptr, ctx, {});
    box.show();
    for (const auto& c : cases) {
        boxes.Clear();
        // Disconnecting before each case makes Connected afterwards show whether this case reached
        // the system database.
        if (dm->IBDatabaseDEF.Connected()) dm->IBDatabaseDEF.Disconnect();
        (c.clientServer ? box.ClientServerButton() : box.StandAloneButton())->click();
        box.CodeEdit()->setText(c.code);
        box.PasswordEdit()->setText(QString::fromStdString(c.password));
        box.OkButton()->setFocus();
        box.OkButton()->click();
        EXPECT_TRUE(box.isVisible()) << c.code;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.code;
        EXPECT_EQ(boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
        // Code 9 and a wrong password put the focus back on the code field; the missing server
        // name does not.
        EXPECT_EQ(box.focusWidget() == box.CodeEdit(), c.focusOnCode) << c.code;
        EXPECT_EQ(dm->IBDatabaseDEF.Connected(), c.connects) << c.code;
        EXPECT_EQ(ctx.Connection.OperatorCode, 0);
        EXPECT_TRUE(box.isEnabled());
    }
}

TEST_F(TLogonBoxTest, AnOperatorLoggedOnElsewhereIsRefused) {
    ctx.Connection.PcName = "THIS-PC";
    // Another desk holds code 11 with the right password, so this computer's logon with the same
    // code is refused.
    OtherDesk other(ctx, 11, SampleInstallation::Get().fullPassword);
    ASSERT_EQ(other.Num(), 0);
    TLogonBox box(nullptr, ctx, {});
    box.show();
    box.CodeEdit()->setText("11");
    box.PasswordEdit()->setText(QString::fromStdString(SampleInstallation::Get().fullPassword));
    box.OkButton()->click();
    EXPECT_TRUE(box.isVisible());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "指定したユーザーは既にシステムへログインしているため、ログインできませんでした。");
    ctx.Connection.OperatorCode = 10000 * 10000 + 11;  // the other computer's row, removed at the end
}

TEST_F(TLogonBoxTest, APausedCodeAsksTheOperatorToWait) {
    ExecSystem("DELETE FROM LOGONFAILURE");  // earlier tests' wrong passwords
    TLogonBox box(nullptr, ctx, {});
    box.show();
    box.CodeEdit()->setText("11");
    // Three wrong passwords in a row pause code 11, so the right password is then refused as well.
    for (int i = 0; i < 3; ++i) {
        box.PasswordEdit()->setText("wrong");
        box.OkButton()->click();
    }
    boxes.Clear();
    box.PasswordEdit()->setText(QString::fromStdString(SampleInstallation::Get().fullPassword));
    box.OkButton()->click();
    EXPECT_TRUE(box.isVisible());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "ログインに続けて失敗したため、このコードのログインをしばらく受け付けません。\r"
              "しばらく待ってから、もう一度ログインして下さい。");
    EXPECT_EQ(box.focusWidget(), box.CodeEdit());
    // The failure rows are removed again so later tests are not paused.
    ExecSystem("DELETE FROM LOGONFAILURE");
}

TEST_F(TLogonBoxTest, ALogonFillsTheOperatorAndRemembersTheConnectionKind) {
    IniFile(WorkFolders().ClientSettingsFile).WriteString("APPLICATION", "CONNECT", "1");
    int opened = 0;
    // The callback receives the dialog as owner when the server settings button is pressed; here
    // it only counts the calls.
    TLogonBox box(nullptr, ctx, [&](QWidget* owner) {
        EXPECT_EQ(owner, &box);
        ++opened;
    });
    box.show();
    EXPECT_EQ(box.windowTitle(), "ログイン");
    // CONNECT 1 in the settings file starts the dialog in client-server mode, with server settings
    // enabled.
    EXPECT_TRUE(box.ClientServerButton()->isChecked());
    EXPECT_TRUE(box.ServerSettingsButton()->isEnabled());
    EXPECT_FALSE(box.GroupEdit()->isVisible());
    EXPECT_EQ(box.CodeEdit()->maxLength(), 9);
    EXPECT_EQ(box.PasswordEdit()->maxLength(), 16);
    EXPECT_EQ(box.PasswordEdit()->echoMode(), QLineEdit::Password);
    box.ServerSettingsButton()->click();
    EXPECT_EQ(opened, 1);
    // Stand-alone disables server settings and leaves DataPlaceMode at 0.
    box.StandAloneButton()->click();
    EXPECT_FALSE(box.ServerSettingsButton()->isEnabled());
    EXPECT_EQ(ctx.Connection.DataPlaceMode, 0);

    // Only digits go into the code; Enter walks from the code to the password and on to OK.
    box.CodeEdit()->setFocus();
    QTest::keyClicks(box.CodeEdit(), "1a1");
    EXPECT_EQ(box.CodeEdit()->text(), "11");
    QTest::keyClick(box.CodeEdit(), Qt::Key_Return);
    EXPECT_EQ(box.focusWidget(), box.PasswordEdit());
    box.PasswordEdit()->setText(QString::fromStdString(SampleInstallation::Get().fullPassword));
    QTest::keyClick(box.PasswordEdit(), Qt::Key_Return);
    EXPECT_EQ(box.focusWidget(), box.OkButton());
    EXPECT_TRUE(box.isVisible());
    QTest::keyClick(box.OkButton(), Qt::Key_Return);

    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(dm->IBDatabaseDEF.Connected());
    EXPECT_EQ(ctx.Connection.OperatorCode, 10000 * 10000 + 11);
    EXPECT_EQ(ctx.Connection.OperatorName, "管理者");
    // The stand-alone choice is saved as CONNECT 0 once the logon succeeds.
    EXPECT_EQ(Connect(), "0");
}

// GROUP=YES on this computer: the group field stays hidden (it is a server-based host's), the
// operator logs on with code and password in the group the start-up set, and what is typed into
// the secret fields shows as "*".
TEST_F(TLogonBoxTest, UserGroupsOnThisComputerStillLetTheOperatorOn) {
    IniFile ini(WorkFolders().ClientSettingsFile);
    ini.WriteString("LOCAL", "GROUP", "YES");
    ini.WriteString("APPLICATION", "CONNECT", "0");
    // InitFolders reads the settings again, so UseGroup follows the GROUP=YES just written.
    InitFolders(SampleInstallation::Get().ProgramFile(), ctx.Connection, ctx.Shared);
    ASSERT_TRUE(ctx.Connection.UseGroup);
    TLogonBox box(nullptr, ctx, {});
    box.show();
    EXPECT_FALSE(box.GroupEdit()->isVisible());
    const QString password = QString::fromStdString(SampleInstallation::Get().fullPassword);
    box.GroupEdit()->setText("12");
    box.CodeEdit()->setText("11");
    box.PasswordEdit()->setText(password);
    // The hidden group field still masks its two digits.
    EXPECT_EQ(box.GroupEdit()->displayText(), "**");
    EXPECT_EQ(box.PasswordEdit()->displayText(), QString(password.size(), '*'));
    box.OkButton()->click();
    EXPECT_EQ(box.result(), QDialog::Accepted) << (boxes.Boxes().empty() ? "" : boxes.Boxes()[0].text);
    EXPECT_EQ(ctx.Connection.OperatorCode, 10000 * 10000 + 11);
}
