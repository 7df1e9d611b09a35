/*
 * Reports a session's database and engine errors in two ways: CP932 log lines written to a pair of
 * files, and a message box shown through the session context. ReportDbError is the main path. It
 * first names a connection cause through TellConnectionCause, logs the code, SQLCODE and session
 * details, and chooses which box to show. After a network error it may call Reconnect, which ends
 * the session when reconnecting fails. Once the session is terminating, ReportDbError returns at
 * once, so no further boxes appear. Smaller helpers build detail boxes, comma-split messages and
 * date texts.
 */
#include "DbErrorReport.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

#include "AtomicFile.h"
#include "Cp932.h"
#include "DataModule.h"
#include "FbError.h"
#include "FbMessageTable.h"
#include "Folders.h"
#include "RendoVersion.h"
#include "TextRoutines.h"
#include "Translation.h"

namespace rendo {

namespace {

// The log lines keep a place for a licence serial, which this program has none of.
constexpr const char* kSerialText = "";

// Sessions that export side by side write the same log files at the same time.
std::mutex g_logWrite;

// Appended to every box that ends the session, by ReportDbError and by Reconnect.
const char* const kTerminateNote =
    "\r\r[OK]ボタンを押すとアプリケーションの終了処理に入ります。（[OK]後、何回かメッセージが表示される場合があります）"
    "\rアプリケーションが終了しましたら再起動して下さい。\r";
// Added to a terminating box only when the session's DataPlaceMode is 0.
const char* const kSharedDataNote = "\r※注意 共有サーバーのデータ利用時は自動保管されません。\r";
// Opens the box shown when Reconnect cannot bring the databases back.
const char* const kNetworkLost =
    "何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。";

std::string NowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills the caller's own tm, so sessions on other threads do not share a static
    // result.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

// Log files must be written even when a message carries a character without a CP932 form.
std::string ToCp932Lenient(const std::string& utf8) {
    // The whole string is converted in one call first; the slow per-character pass runs only when
    // that throws.
    try {
        return ToCp932(utf8);
    } catch (const EncodingError&) {
    }
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The length comes from the UTF-8 lead byte, e.g. 0xE3 >> 4 == 14 gives 3 bytes. A
        // continuation byte or an invalid lead counts as 1, so each stray byte becomes at most one
        // '?'; substr clamps a sequence cut short at the end.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        std::string ch = utf8.substr(i, n);
        try {
            out += ToCp932(ch);
        } catch (const EncodingError&) {
            out += '?';
        }
        i += n;
    }
    return out;
}

std::string LogBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    // Each line ends in CRLF whatever the platform, and the line text itself is not checked for
    // breaks.
    for (const std::string& l : lines) bytes += ToCp932Lenient(l) + "\r\n";
    return bytes;
}

void AppendFile(const std::string& path, const std::string& bytes) {
    // Binary mode writes the CRLF bytes unchanged.
    std::ofstream f(path, std::ios::binary | std::ios::app);
    f << bytes;
    f.flush();
    // The flush runs before the state check, so a failed write is seen here; WriteLogs catches the
    // exception.
    if (!f) throw std::runtime_error(Fill(Tr("cannot write %1"), {path}));
}

// A log write that fails must not hide the error being reported: it goes to standard error.
void WriteLogs(const std::string& folder, const std::string& stem, const std::string& appendExt,
               const std::string& replaceExt, const std::vector<std::string>& lines) {
    if (folder.empty()) return;  // no log folder known yet: never write beside "/"
    const std::string base = IncludeTrailingBackslash(folder) + stem;
    const std::string bytes = LogBytes(lines);
    // Both files are written under one lock, so two sessions' reports never interleave in the
    // append file and the replaced file holds one whole report.
    const std::lock_guard<std::mutex> lock(g_logWrite);
    try {
        AppendFile(base + appendExt, bytes);
        // The append file collects every report, while the replace file holds only the latest one.
        WriteFileAtomically(base + replaceExt, bytes);
    } catch (const std::exception& e) {
        std::cerr << Fill(Tr("error log: %1"), {e.what()}) << "\n";
    }
}

std::vector<std::string> SplitAtBreaks(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            // A CRLF pair counts as one break, but "\r\r" gives an empty line between.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // A trailing break adds no empty last line: "a\r\n" gives just "a".
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

}  // namespace

// The engine in this process keeps its lock files in one folder for every program on the computer
// (/tmp/firebird, or $FIREBIRD_LOCK), open to the group of the database server's account only. A
// user outside that group gets "operating system directive access failed", "Permission denied"
// and the folder, which says nothing about what to do.
std::string LockFolderNotice(const EFbError& error) {
    constexpr int64_t kOperatingSystemDirective = 335544373;
    if (error.ErrorCode() != kOperatingSystemDirective) return {};
    const std::string text = error.what();
    if (text.find("Permission denied") == std::string::npos) return {};
    std::string folder;
    // The lines of the message are scanned, and the last one that starts with '/' is taken as the
    // folder.
    for (size_t start = 0; start < text.size();) {
        // min turns npos into the text's end for the last line without a break.
        const size_t end = std::min(text.find('\n', start), text.size());
        if (text[start] == '/') folder = text.substr(start, end - start);
        start = end + 1;
    }
    struct stat st {};
    // A notice is made only when the named path exists now and is a directory.
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    const struct group* owners = ::getgrgid(st.st_gid);
    // Falls back to the numeric id when the group or user has no entry in the system database.
    const std::string group = owners ? owners->gr_name : std::to_string(st.st_gid);
    const struct passwd* me = ::getpwuid(::geteuid());
    const std::string user = me ? me->pw_name : std::to_string(::geteuid());
    return "データベースエンジンのロックフォルダ「" + folder + "」を開く権限がありません。\r" +
           "このフォルダを使えるのはグループ「" + group + "」のユーザーです。このユーザー（" + user + "）をグループ「" +
           group + "」に加え（例: sudo adduser " + user + " " + group + "）、ログインし直して下さい。";
}

namespace {

void Reconnect(TSessionContext& ctx) {
    TDM& dm = ctx.DM();
    const TConnectionSettings& cs = ctx.Connection;
    bool ok = true;
    // Tries up to five force-closes; a database still connected after that counts as a failed
    // reconnect.
    for (int i = 0; i < 5 && dm.IBDatabaseDEF.Connected(); ++i) dm.IBDatabaseDEF.ForceClose();
    if (dm.IBDatabaseDEF.Connected() || !dm.fnAccDefConnected(cs.ServerName, true)) ok = false;
    if (ok) {
        for (int i = 0; i < 5 && dm.IBDatabaseDAT.Connected(); ++i) dm.IBDatabaseDAT.ForceClose();
        // The data database is reattached only when it has parameters set, and only after the
        // definition database succeeded.
        if (!dm.IBDatabaseDAT.Params().empty()) {
            if (dm.IBDatabaseDAT.Connected() || !dm.fnAccDatConnected(cs.ServerName, cs.SelectedDataPath)) ok = false;
        }
    }
    // When the session is already terminating, no second terminate box is shown.
    if (ok || ctx.Terminating()) return;
    ctx.SetTerminating();
    std::string text = std::string(kNetworkLost) + kTerminateNote;
    if (cs.DataPlaceMode == 0) text += kSharedDataNote;
    ctx.Show(MsgKind::Error, text);
}

}  // namespace

bool IsNetworkError(int64_t code) {
    return code == kFbErrNetwork || code == 335544726 /* read */ || code == 335544727 /* write */ ||
           code == 335544741 /* connection lost */;
}

void TellConnectionCause(const TSessionContext& ctx, const std::exception& error) {
    const auto* fb = dynamic_cast<const EFbError*>(&error);
    if (!fb) return;
    // Checks one cause at a time and stops at the first that applies, so at most one box is shown.
    if (!fb->UnansweredServer().empty()) {
        const std::string notice = TakeUnansweredServerNotice(fb->UnansweredServer());
        // The taken notice may be empty, and then no box is shown.
        if (!notice.empty()) ctx.Show(MsgKind::Error, notice);
        return;
    }
    if (!fb->InsecureServer().empty()) {
        ctx.Show(MsgKind::Error, InsecureServerNotice(fb->InsecureServer()));
        return;
    }
    // The flag is static and shared by all sessions of the process, so the lock folder notice
    // appears once. exchange runs only for a non-empty notice, and only the first caller sees
    // false.
    static std::atomic<bool> lockFolderTold{false};
    if (const std::string notice = LockFolderNotice(*fb); !notice.empty() && !lockFolderTold.exchange(true))
        ctx.Show(MsgKind::Error, notice);
}

void ReportDbError(TSessionContext& ctx, const std::exception& error, const std::string& logName, const std::string& message,
                   bool reconnect) {
    // Checked before anything else, so a terminating session logs nothing.
    if (ctx.Terminating()) return;
    TellConnectionCause(ctx, error);
    const TConnectionSettings& cs = ctx.Connection;
    // An exception that is not an EFbError keeps code and SQLCODE at 0 for both the log and
    // FbErrorText.
    int64_t code = 0;
    int32_t sqlCode = 0;
    if (const auto* fb = dynamic_cast<const EFbError*>(&error)) {
        code = fb->ErrorCode();
        sqlCode = fb->SQLCode();
    }
    const std::string text = FbErrorText(code, sqlCode);
    const std::string dbName = ctx.HasDM() ? ctx.DM().IBDatabaseDAT.DatabaseName() : std::string();
    // Two log lines: session context, then the caller's log name, "[code] (SQLCODE)", the
    // looked-up text and the exception message.
    const std::vector<std::string> lines = {
        NowText() + "," + cs.PcName + "," + std::to_string(cs.OperatorCode) + ",Serial=" + kSerialText +
            ",AppVer=" + kRendoVersion + ",DBName=" + cs.ServerName + ":" + dbName +
            ",DataVer=" + ctx.Selected.DataVersionText,
        "Error=" + logName + " [" + std::to_string(code) + "] (" + std::to_string(sqlCode) + ") " + text + "," + error.what(),
    };
    WriteLogs(cs.LogDir, "ErrFbAccess", ".log", ".txt", lines);

    std::string shown = message;
    // A consistency check replaces the caller's message with the error text plus the terminate
    // note, so it is shown even when the message was empty.
    if (code == kFbErrConsistencyCheck) {
        ctx.SetTerminating();
        shown = text + kTerminateNote;
    }
    if (!shown.empty()) {
        if (ctx.Terminating()) {
            if (cs.DataPlaceMode == 0) shown += kSharedDataNote;
            ctx.Show(MsgKind::Error, shown);
        } else if (!IsNetworkError(code)) {
            ShowErrorDetail(ctx, shown, "IBXエラーコード:" + std::to_string(code) + "\r" + error.what() + "\r" + text, MsgKind::Error);
        }
    }
    // Terminating covers both an earlier end of the session and the consistency check above, and
    // either one skips reconnecting.
    if (ctx.Terminating()) return;
    if (reconnect && IsNetworkError(code) && ctx.HasDM()) Reconnect(ctx);
}

void ShowErrorDetail(const TSessionContext& ctx, const std::string& message, const std::string& detail, MsgKind kind) {
    // Shows the message with the detail after a "[詳細情報]" header; an empty detail leaves the
    // message alone.
    if (message.empty() && detail.empty()) return;
    std::string text = message;
    if (!detail.empty()) text += "\r\r[詳細情報]\r" + detail;
    ctx.Show(kind, text);
}

void ReportEngineError(const TSessionContext& ctx, const std::exception& error, const std::string& title,
                       const std::string& folder) {
    int64_t code = 0;
    int32_t sqlCode = 0;
    if (const auto* fb = dynamic_cast<const EFbError*>(&error)) {
        code = fb->ErrorCode();
        sqlCode = fb->SQLCode();
    }
    // The same text is both shown and logged; the "\r" before "\r\n" leaves an empty log line
    // between the message and the looked-up text.
    const std::string text = title + "\r\n" + "ErrCode<" + std::to_string(code) + ">  SQLCODE<" + std::to_string(sqlCode) +
                             ">" + "\r\n" + error.what() + "\r" + "\r\n" + FbErrorText(code, sqlCode) + "\r\n";
    ctx.Show(MsgKind::Error, text);

    const TConnectionSettings& cs = ctx.Connection;
    // The shown text is split back into lines so that each becomes a CRLF line in the engine log
    // files.
    std::vector<std::string> lines = SplitAtBreaks(text);
    lines.push_back("PG_VERSION[" + std::string(kRendoVersion) + "]");
    lines.push_back("DB_VERSION[" + ctx.Selected.DataVersionText + "]");
    lines.push_back("Serial[" + std::string(kSerialText) + "]");
    lines.push_back("Server[" + cs.ServerName + "]");
    lines.push_back("DatabaseName[" + (ctx.HasDM() ? ctx.DM().IBDatabaseDAT.DatabaseName() : std::string()) + "]");
    lines.push_back(NowText());
    lines.push_back(cs.PcName);
    lines.push_back(std::to_string(cs.OperatorCode));
    WriteLogs(folder, "FB_ERROR", ".LOG", ".TXT", lines);
}

void ShowCommaMessage(const TSessionContext& ctx, const std::string& text, MsgKind kind) {
    std::string shown;
    size_t start = 0;
    // Each part ends in "\r": "a,b" shows "a\rb\r". Text after the 51st comma is dropped.
    for (int part = 0; part < 51; ++part) {
        size_t comma = text.find(',', start);
        shown += text.substr(start, comma == std::string::npos ? std::string::npos : comma - start) + "\r";
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    ctx.Show(kind, shown);
}

std::string FormatDateText(int kind, FbTimestamp when) {
    using namespace std::chrono;
    const local_days day = floor<days>(when);
    const year_month_day date{day};
    // The zero date yields an empty text whatever the kind.
    if (date == kZeroDate) return {};
    char buf[32];
    const int y = static_cast<int>(date.year());
    const unsigned m = static_cast<unsigned>(date.month()), d = static_cast<unsigned>(date.day());
    if (kind == 2) {
        // y % 100 keeps only the last two digits of the year.
        std::snprintf(buf, sizeof buf, "%02d/%02u/%02u", y % 100, m, d);
    } else if (kind == 4) {
        std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", y, m, d);
    } else {
        // The time of day is the part of when after its day's start, floored to whole minutes.
        hh_mm_ss<minutes> t{floor<minutes>(when - day)};
        std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d", y, m, d, static_cast<int>(t.hours().count()),
                      static_cast<int>(t.minutes().count()));
    }
    return buf;
}

}  // namespace rendo
