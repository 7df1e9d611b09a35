/*
 * Handles an operator's logon. It reads the client settings for the chosen connection kind, checks
 * the typed group, code and server settings, reconnects the system database, and runs
 * LOGONUSERTEST with the code and password. The number the server answers decides the outcome. On
 * success the session's operator code, logon info and job level are set, the operator's name and
 * flags are read in queries whose failures are ignored, and the settings are saved. Every message
 * goes through ctx.Show, and the returned outcome tells the dialog whether to stay open, where to
 * put the focus, or to cancel.
 */
#include "LogonOk.h"

#include <charconv>
#include <vector>

#include "AppInfo.h"
#include "ClientSettings.h"
#include "ConnectionSettings.h"
#include "Cp932.h"
#include "DataModule.h"
#include "DbErrorReport.h"
#include "FbError.h"
#include "FbMessageTable.h"
#include "Folders.h"
#include "MessageBox.h"

namespace rendo {
namespace {

constexpr const char* kWrongCode = "コードまたはパスワードが違います。\r正しいコードまたはパスワードを入力して下さい。";
constexpr const char* kConnectFailed = "財務システムデータベースの接続処理に失敗しました。";

//! A field of digits as a number; nothing when it is empty, not all digits or too long.
bool DigitsToInt(const std::string& text, int64_t& value) {
    // Eighteen digits always fit in int64_t, whose maximum has nineteen, so from_chars cannot
    // overflow here; a 19-digit text such as "1000000000000000000" is refused before parsing.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Lines are joined with "\r", the line break every message in these files uses, with no separator
// before the first line: {"a", "b"} becomes "a\rb".
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\r") + line;
    return text;
}

// Kind 0 gets two likely causes, kind 1 three, and kind 2 or any other value four, the first of
// which names the hosting solution `solution`.
std::vector<std::string> Reasons(int kind, const std::string& solution) {
    switch (kind) {
    case 0:
        return {"１）データファイルが見つからない。", "２）別のプロセスがデータファイルを使用中。"};
    case 1:
        return {"１）サーバー上でFireBirdサービスが起動しているか確認して下さい。",
                "２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。",
                "３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。"};
    default:
        return {"１）" + solution + "ソリューションが正常に動作しているか確認して下さい。",
                "２）サーバー上でFireBirdサービスが起動しているか確認して下さい。",
                "３）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。",
                "４）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。"};
    }
}

// The cause goes to TellConnectionCause first, then one box is shown: the kind's list of reasons
// only for Firebird I/O or network errors, the Firebird code and its message text for other
// Firebird errors, and what() for any other exception.
void ShowConnectError(TSessionContext& ctx, const std::exception& error, int kind, const std::string& solution) {
    TellConnectionCause(ctx, error);
    if (const auto* fb = dynamic_cast<const EFbError*>(&error)) {
        if (fb->ErrorCode() == kFbErrIo || fb->ErrorCode() == kFbErrNetwork) {
            std::vector<std::string> lines{"ログイン処理に失敗しました。以下の理由が考えられます。"};
            for (auto& reason : Reasons(kind, solution)) lines.push_back(std::move(reason));
            ctx.Show(MsgKind::Error, Join(lines));
            return;
        }
        ctx.Show(MsgKind::Error,
                 Join({kConnectFailed, "[例外内容]",
                       "(IBXエラーコード:" + std::to_string(fb->ErrorCode()) + ") " +
                           FbErrorText(fb->ErrorCode(), fb->SQLCode())}));
        return;
    }
    ctx.Show(MsgKind::Error, Join({kConnectFailed, "[例外内容]", error.what()}));
}

//! The server settings a connection kind needs, with the hint of where to enter them.
bool ServerSettingsComplete(TSessionContext& ctx, int kind) {
    // Stand-alone (kind 0) needs no server, so only kinds 1 and 2 are checked; the server name is
    // checked before the data path, so the box names the first missing setting only.
    if (kind != 1 && kind != 2) return true;
    const TConnectionSettings& cs = ctx.Connection;
    const std::string hint = kind == 1 ? "[サーバー設定]ボタンを押して正しい情報を入力して下さい。"
                                       : "[データサーバーの設定]を起動し正しい情報を入力して下さい。";
    if (cs.ServerName.empty()) {
        ctx.Show(MsgKind::Error, "データサーバーのコンピュータ名が設定されていません。\r" + hint);
        return false;
    }
    if (cs.SysDir.empty()) {
        ctx.Show(MsgKind::Error, "データサーバー上のデータパスが設定されていません。\r" + hint);
        return false;
    }
    return true;
}

//! The operator's name and flags; a failure to read them does not stop the logon.
void ReadOperator(TSessionContext& ctx, TDM& dm, int32_t loginCode) {
    TConnectionSettings& cs = ctx.Connection;
    TLogonInfo& info = ctx.Logon;
    // Each read has its own transaction and catch, so a failure of the MYNUMBER_ADM query keeps
    // the name and flags the first query set; when no operator row is found the fields keep the
    // values TLogonInfo was reset to.
    try {
        TTransactionScope scope(dm.IBTransactionDEF);
        TFbQuery q(dm.IBTransactionDEF, "QueryDef");
        q.AddSQL("SELECT OPNAME,JIMUSHO,OKINIIRI FROM OPERATOR");
        q.AddSQL("WHERE GROUPID=:GROUPID");
        q.AddSQL("AND OPCODE=:OPCODE");
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        q.ParamByName("OPCODE").SetInteger(loginCode);
        q.Open();
        if (!q.Eof()) {
            cs.OperatorName = q.FieldByName("OPNAME").AsString();
            info.Jimusho = q.FieldByName("JIMUSHO").AsInteger();
            info.Okiniiri = q.FieldByName("OKINIIRI").AsInteger();
        }
        q.Close();
        scope.Commit();
    } catch (const std::exception&) {
    }
    try {
        TTransactionScope scope(dm.IBTransactionDEF);
        TFbQuery q(dm.IBTransactionDEF, "QueryDef");
        q.AddSQL("SELECT MYNUMBER_ADM FROM OPERATOR");
        q.AddSQL("WHERE (GROUPID=:GROUPID) AND (OPCODE=:OPCODE)");
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        q.ParamByName("OPCODE").SetInteger(loginCode);
        q.Open();
        if (!q.Eof()) info.MyNumberAdm = q.FieldByName("MYNUMBER_ADM").AsInteger();
        q.Close();
        scope.Commit();
    } catch (const std::exception&) {
    }
}

}  // namespace

TLogonOutcome LogonOk(TSessionContext& ctx, const TLogonEntry& entry) {
    TConnectionSettings& cs = ctx.Connection;
    TDM& dm = ctx.DM();

    // The kind is stored in the settings that SaveClientSettings writes at the end, which is how
    // the chosen kind is remembered; it is set even when the logon is refused later.
    cs.DataPlaceMode = entry.ConnectionKind;
    // Reading the section clears the user-group flag, and saving it after the logon would then
    // write it off; the flag as the program started with it stays.
    const bool useGroup = cs.UseGroup;
    const bool read = ReadClientSettings(entry.ConnectionKind, ctx.Connection, ctx.Shared);
    cs.UseGroup = useGroup;
    // The entry's server and folder replace those read from the file only after a successful read,
    // and they reach the file only through SaveClientSettings after a logon that succeeded; the
    // folder is normalised and loses its trailing backslash.
    if (read && !entry.ServerName.empty()) cs.ServerName = entry.ServerName;
    if (read && !entry.SysDir.empty()) cs.SysDir = ExcludeTrailingBackslash(NormalisePath(entry.SysDir));
    if (!read) {
        ctx.Show(MsgKind::Error, "iniファイルよりデータベース情報の取得に失敗しました。");
        return {};
    }
    // The group field is shown only on a server-based host; elsewhere the group stays the one the
    // start-up set, whatever GROUP says, or an operator of that group could never log on.
    if (cs.UseGroup && entry.ConnectionKind == 2) {
        // An empty text, one that is not all digits, or a number above 99999 gives group 0:
        // "123456" gives 0, "42" gives 42.
        int64_t group = 0;
        cs.GroupId = DigitsToInt(entry.GroupText, group) && group <= 99999 ? static_cast<int32_t>(group) : 0;
    }
    int64_t code = 0;
    // Codes from 10 to 999999999 are accepted; "7" and "1000000000" are both refused as a wrong
    // code, with the focus back on the code field.
    if (!DigitsToInt(entry.OperatorCodeText, code) || code <= 9 || code > 999999999) {
        ctx.Show(MsgKind::Error, kWrongCode);
        return {TLogonResult::StayOpen, TLogonFocus::OperatorCode};
    }
    // After the box names the missing setting, this returns the default outcome, StayOpen with no
    // focus.
    if (!ServerSettingsComplete(ctx, entry.ConnectionKind)) return {};

    // Any earlier connection of the system database is dropped before fnAccDefConnected is called;
    // on failure the database is force-closed so no half-open connection remains.
    try {
        if (dm.IBDatabaseDEF.Connected()) dm.IBDatabaseDEF.Disconnect();
        dm.fnAccDefConnected({}, false);
    } catch (const std::exception& e) {
        dm.IBDatabaseDEF.ForceClose();
        ShowConnectError(ctx, e, entry.ConnectionKind, entry.HostingSolutionName);
        return {};
    }

    // A password without a Shift_JIS form is nobody's; sending it would put it into an error text.
    if (!IsCp932Text(entry.Password)) {
        ctx.Show(MsgKind::Error, kWrongCode);
        return {TLogonResult::StayOpen, TLogonFocus::OperatorCode};
    }

    int32_t num = 0, loginCode = 0, jobLevel = 0;
    // The scope is created outside the try so that both catch blocks can end the failed
    // transaction through it before the program is told to close.
    TTransactionScope scope(dm.IBTransactionDEF);
    try {
        cs.OperatorCode = 0;
        TFbQuery q(dm.IBTransactionDEF, "QueryDef");
        q.SetSQL("SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
        q.ParamByName("PCNAME").SetString(cs.PcName);
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        // The range check above keeps the code within int32_t, so this cast cannot truncate it.
        q.ParamByName("OPCODE").SetInteger(static_cast<int32_t>(code));
        q.ParamByName("APPVERSION").SetInteger(2);
        q.ParamByName("PASWORD").SetString(entry.Password);
        q.Open();
        if (!q.Eof()) {
            num = q.FieldByName("NUM").AsInteger();
            loginCode = q.FieldByName("LOGINCODE").AsInteger();
            jobLevel = q.FieldByName("JOBLEVEL").AsInteger();
        } else {
            num = -2;  // no answer at all: the dialog stays open, as for any other code
        }
        q.Close();
        scope.Commit();
    } catch (const EFbError& e) {
        scope.EndAfterFailure(true);
        ReportDbError(ctx, e, "TLogonBox.OKBtnClick", {}, false);
        ctx.Show(MsgKind::Error, "ログイン処理に失敗しました。\r" + entry.ApplicationName + "を終了します。");
        return {TLogonResult::Cancel, TLogonFocus::None};
    } catch (const std::exception& e) {
        scope.EndAfterFailure(true);
        ShowErrorDetail(ctx, "ログイン処理に失敗しました。\r" + entry.ApplicationName + "を終了します。", e.what(), MsgKind::Error);
        return {TLogonResult::Cancel, TLogonFocus::None};
    }

    // Answers 0 and 1 go on to the logon. -1 refuses the code with the focus on it, -3 refuses an
    // operator already logged on, and -4 returns Paused without a message. Any other value,
    // including the -2 set for an empty answer, keeps the dialog open with no message.
    switch (num) {
    case 0:
    case 1: break;
    case -1:
        ctx.Show(MsgKind::Error, kWrongCode);
        return {TLogonResult::StayOpen, TLogonFocus::OperatorCode};
    case -3:
        ctx.Show(MsgKind::Error, "指定したユーザーは既にシステムへログインしているため、ログインできませんでした。");
        return {};
    case -4: {
        TLogonOutcome paused{TLogonResult::StayOpen, TLogonFocus::OperatorCode};
        paused.Paused = true;
        return paused;
    }
    default: return {};
    }

    // Group and login code combine into one number: group 12 and code 345 give 120345, and
    // OperatorNumber takes 345 back out of it.
    cs.OperatorCode = cs.GroupId * 10000 + loginCode;
    TLogonInfo& info = ctx.Logon;
    // The logon info is reset before ReadOperator fills it, so flags from an earlier logon in this
    // session do not carry over when the new operator's row is missing or unreadable.
    info = TLogonInfo{};
    info.LoginCode = loginCode;
    dm.JobLevel = jobLevel;
    ReadOperator(ctx, dm, loginCode);
    if (entry.ConnectionKind == 1 || entry.ConnectionKind == 2) {
        // No drive letters here: the server's temporary folder is the setting itself.
        info.ServerTempDir = NormalisePath(AppInfo().Zaimu.ServerTempDir);
    }
    try {
        SaveClientSettings(ctx.Connection);
    } catch (const std::exception&) {
        // The logon stands; only the remembered connection kind is lost.
    }
    return {TLogonResult::LoggedOn, TLogonFocus::None};
}

}  // namespace rendo
