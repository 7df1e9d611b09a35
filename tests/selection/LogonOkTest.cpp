#include "LogonOk.h"

#include "ClientSettings.h"
#include "IniFile.h"
#include "SampleInstallationFixture.h"

using namespace rendo;
using namespace rendo::test;

namespace {

constexpr const char* kWrongCode = "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";

class LogonOkTest : public SampleInstallationTest {};

}  // namespace

TEST_F(LogonOkTest, TheServerChecksCodeAndPasswordAndTheOperatorBecomesKnown) {
    TLogonEntry entry;
    entry.OperatorCodeText = "11";
    entry.Password = SampleInstallation::Get().fullPassword;
    const TLogonOutcome outcome = LogonOk(ctx, entry);
    ASSERT_EQ(outcome.Result, TLogonResult::LoggedOn);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(dm->IBDatabaseDEF.Connected());
    EXPECT_EQ(ctx.Connection.OperatorCode, 10000 * 10000 + 11);
    EXPECT_EQ(ctx.Connection.OperatorName, "管理者");
    EXPECT_EQ(dm->JobLevel, 9);
    EXPECT_EQ(ctx.Logon.LoginCode, 11);
    EXPECT_EQ(ctx.Logon.MyNumberAdm, 1);
    EXPECT_EQ(ctx.Logon.ServerTempDir, "");

    // Logging on again from this computer (a run that ended without logging off) works.
    ASSERT_EQ(LogonOk(ctx, entry).Result, TLogonResult::LoggedOn);
}

TEST_F(LogonOkTest, RefusalsKeepTheDialogOpenWithTheirMessage) {
    struct Case {
        const char* code;
        const char* password;
        TLogonFocus focus;
        bool connects;  // whether the database was asked at all
    } cases[] = {
        {"11", "wrong", TLogonFocus::OperatorCode, true},
        {"11", "full-Pass1\xF0\x9F\x8D\xA3", TLogonFocus::OperatorCode, true},  // no Shift_JIS form: never in a text
        {"77", "full-Pass1", TLogonFocus::OperatorCode, true},  // no such operator
        {"9", "full-Pass1", TLogonFocus::OperatorCode, false},
        {"", "full-Pass1", TLogonFocus::OperatorCode, false},
        {"1x", "full-Pass1", TLogonFocus::OperatorCode, false},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        if (dm->IBDatabaseDEF.Connected()) dm->IBDatabaseDEF.Disconnect();
        TLogonEntry entry;
        entry.OperatorCodeText = c.code;
        entry.Password = c.password;
        const TLogonOutcome outcome = LogonOk(ctx, entry);
        EXPECT_EQ(outcome.Result, TLogonResult::StayOpen) << c.code;
        EXPECT_EQ(outcome.Focus, c.focus) << c.code;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.code;
        EXPECT_EQ(boxes.Boxes()[0].text, kWrongCode);
        EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
        EXPECT_EQ(dm->IBDatabaseDEF.Connected(), c.connects) << c.code;
        EXPECT_EQ(ctx.Connection.OperatorCode, 0) << c.code;
    }
}

// Another computer holds the operator while its attachment lasts; a desk that crashed, or a row an
// old run left for another computer, no longer locks the operator out.
TEST_F(LogonOkTest, AnotherComputerHoldsTheOperatorOnlyWhileItIsAttached) {
    ctx.Connection.PcName = "THIS-PC";
    TLogonEntry entry;
    entry.OperatorCodeText = "11";
    entry.Password = SampleInstallation::Get().fullPassword;
    OtherDesk other(ctx, 11, entry.Password);
    ASSERT_EQ(other.Num(), 0);
    EXPECT_EQ(LogonOk(ctx, entry).Result, TLogonResult::StayOpen);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "指定したユーザーは既にシステムへログインしているため、ログインできませんでした。");

    other.Gone();
    boxes.Clear();
    EXPECT_EQ(LogonOk(ctx, entry).Result, TLogonResult::LoggedOn);
    EXPECT_TRUE(boxes.Boxes().empty());
    dm->DeleteLogonInfo();

    ExecSystem("INSERT INTO LOGONUSERLIST (OPCODE, APPVERSION, GROUPID, LOGINCODE, PCNAME, LOGONTIME) "
               "VALUES (100000011, 2, 10000, 11, 'OLD-PC', '2020-01-06 08:30:00')");
    EXPECT_EQ(LogonOk(ctx, entry).Result, TLogonResult::LoggedOn);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// After failures in a row the server rests the code: the logon says nothing of its own (each
// program words it) and keeps the dialog open, even for the right password.
TEST_F(LogonOkTest, ACodeThatFailedInARowIsPaused) {
    ExecSystem("DELETE FROM LOGONFAILURE");  // earlier tests' wrong passwords
    TLogonEntry entry;
    entry.OperatorCodeText = "11";
    entry.Password = "wrong";
    for (int i = 0; i < 3; ++i) {
        const TLogonOutcome outcome = LogonOk(ctx, entry);
        EXPECT_EQ(outcome.Result, TLogonResult::StayOpen);
        EXPECT_FALSE(outcome.Paused);
    }
    EXPECT_EQ(boxes.Boxes().size(), 3u);
    boxes.Clear();
    entry.Password = SampleInstallation::Get().fullPassword;
    const TLogonOutcome outcome = LogonOk(ctx, entry);
    EXPECT_EQ(outcome.Result, TLogonResult::StayOpen);
    EXPECT_TRUE(outcome.Paused);
    EXPECT_EQ(outcome.Focus, TLogonFocus::OperatorCode);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(ctx.Connection.OperatorCode, 0);
    ExecSystem("DELETE FROM LOGONFAILURE");
}

TEST_F(LogonOkTest, ClientServerNeedsItsServerSettingsBeforeConnecting) {
    FileRestorer keep(WorkFolders().ClientSettingsFile);
    struct Case {
        const char* host;
        const char* sysDir;
        const char* text;
    } cases[] = {
        {"", "/srv/data",
         "データサーバーのコンピュータ名が設定されていません。\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。"},
        {"dbhost", "", "データサーバー上のデータパスが設定されていません。\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。"},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        IniFile ini(WorkFolders().ClientSettingsFile);
        ini.WriteString("SERVER", "HOSTNAME", c.host);
        ini.WriteString("SERVER", "SYSDIR", c.sysDir);
        TLogonEntry entry;
        entry.ConnectionKind = 1;
        entry.OperatorCodeText = "11";
        entry.Password = "x";
        EXPECT_EQ(LogonOk(ctx, entry).Result, TLogonResult::StayOpen);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, c.text);
        EXPECT_FALSE(dm->IBDatabaseDEF.Connected());
    }
    ctx.Connection.DataPlaceMode = 0;
}

TEST_F(LogonOkTest, AMissingSystemDatabaseNamesTheLikelyReasons) {
    FileRestorer keep(WorkFolders().ClientSettingsFile);
    {
        IniFile ini(WorkFolders().ClientSettingsFile);
        ini.WriteString("LOCAL", "SYSDIR", "/nonexistent-rendo-folder");
    }
    TLogonEntry entry;
    entry.OperatorCodeText = "11";
    entry.Password = "x";
    EXPECT_EQ(LogonOk(ctx, entry).Result, TLogonResult::StayOpen);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "ログイン処理に失敗しました。以下の理由が考えられます。\r"
              "１）データファイルが見つからない。\r２）別のプロセスがデータファイルを使用中。");
}

// The group field is shown on a server-based host only: elsewhere GROUP=YES must not turn an
// untyped group into group 0, which would lock every operator out.
TEST_F(LogonOkTest, WithUserGroupsOnlyTheShownGroupFieldChoosesTheGroup) {
    FileRestorer keep(WorkFolders().ClientSettingsFile);
    struct Case {
        int kind;
        const char* group;
        int32_t groupId;
        TLogonResult result;
    } cases[] = {{0, "", 10000, TLogonResult::LoggedOn},
                 {0, "77", 10000, TLogonResult::LoggedOn},
                 // A server-based host without its server settings is refused after the group is taken.
                 {2, "123", 123, TLogonResult::StayOpen},
                 {2, "123456", 0, TLogonResult::StayOpen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.group);
        ctx.Connection.UseGroup = true;
        ctx.Connection.GroupId = 10000;
        TLogonEntry entry;
        entry.ConnectionKind = c.kind;
        entry.GroupText = c.group;
        entry.OperatorCodeText = "11";
        entry.Password = SampleInstallation::Get().fullPassword;
        EXPECT_EQ(LogonOk(ctx, entry).Result, c.result);
        EXPECT_EQ(ctx.Connection.GroupId, c.groupId);
        // The flag survives the logon's reading and saving of the client settings.
        EXPECT_TRUE(ctx.Connection.UseGroup);
        if (c.result == TLogonResult::LoggedOn) {
            EXPECT_EQ(ctx.Connection.OperatorCode, 10000 * 10000 + 11);
            EXPECT_EQ(IniFile(WorkFolders().ClientSettingsFile).ReadString("LOCAL", "GROUP", ""), "YES");
        }
    }
    ctx.Connection.GroupId = 10000;
    ctx.Connection.DataPlaceMode = 0;
}
