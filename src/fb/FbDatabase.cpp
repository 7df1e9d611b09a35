#include "FbDatabase.h"

#include <ibase.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "FbClient.h"
#include "FbQuery.h"
#include "FbReplyWatch.h"
#include "FbTransaction.h"
#include "IniFile.h"
#include "Wipe.h"

namespace rendo {

namespace {

void AddString(std::vector<unsigned char>& dpb, unsigned char tag, const std::string& value) {
    if (value.size() > 255) throw EFbClientError("database parameter too long: " + value.substr(0, 40));
    dpb.push_back(tag);
    dpb.push_back(static_cast<unsigned char>(value.size()));
    dpb.insert(dpb.end(), value.begin(), value.end());
}

void AddInt(std::vector<unsigned char>& dpb, unsigned char tag, int32_t value) {
    dpb.push_back(tag);
    dpb.push_back(4);
    for (int i = 0; i < 4; ++i) dpb.push_back(static_cast<unsigned char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
}

// The engine reads this as configuration text: only a plain count may go in, never a line of
// another setting.
std::string CachePagesConfig(const std::string& value) {
    const bool digits = !value.empty() && value.size() <= 7 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stol(value) == 0) throw EFbClientError("cache_pages must be a count of pages: " + value.substr(0, 40));
    return "DefaultDbCachePages=" + value;
}

int Seconds(const std::string& key, const std::string& value) {
    const bool digits = !value.empty() && value.size() <= 5 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) throw EFbClientError(key + " must be a count of seconds: " + value.substr(0, 40));
    return std::stoi(value);
}

}  // namespace

TFbDatabase::TFbDatabase(std::string name) : name_(std::move(name)) {}

TFbDatabase::~TFbDatabase() {
    ForceClose();
    // Objects that outlive their database (statements a caller still holds) become unusable
    // rather than dangling.
    for (TFbQuery* q : queries_) {
        q->database_ = nullptr;
        q->transaction_ = nullptr;
    }
    for (TFbTransaction* t : transactions_) t->database_ = nullptr;
}

std::string TFbDatabase::ParamValue(const std::string& key) const {
    for (const std::string& p : params_) {
        size_t eq = p.find('=');
        if (eq != std::string::npos && SameTextAscii(p.substr(0, eq), key)) return p.substr(eq + 1);
    }
    return {};
}

std::vector<unsigned char> TFbDatabase::BuildDpb(bool create, int pageSize, const std::string& defaultCharset, bool remote) const {
    // Our names are UTF-8, as the file system's are. Without saying so, the library reads the file
    // name in the connection's character set (SJIS_0208) and refuses a folder named in Japanese.
    // The flag also covers the other strings of the block (login, password, role): UTF-8 too.
    std::vector<unsigned char> dpb{isc_dpb_version1, isc_dpb_utf8_filename, 0};
    // The library reads one configuration text per attachment: every setting goes into that one.
    std::string config = remote ? fb::kServerAttachConfig : "";
    for (const std::string& p : params_) {
        size_t eq = p.find('=');
        std::string key = p.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : p.substr(eq + 1);
        if (SameTextAscii(key, "user_name"))
            AddString(dpb, isc_dpb_user_name, value);
        else if (SameTextAscii(key, "password"))
            AddString(dpb, isc_dpb_password, value);
        else if (SameTextAscii(key, "lc_ctype"))
            AddString(dpb, isc_dpb_lc_ctype, value);
        else if (SameTextAscii(key, "sql_role_name"))
            AddString(dpb, isc_dpb_sql_role_name, value);
        else if (SameTextAscii(key, "cache_pages"))
            config += (config.empty() ? "" : "\n") + CachePagesConfig(value);  // the first attachment sizes the cache
        else if (SameTextAscii(key, "force_write"))
            AddInt(dpb, isc_dpb_force_write, value == "0" ? 0 : 1);
        else if (SameTextAscii(key, "connect_timeout")) {
            if (const int seconds = Seconds(key, value); seconds > 0) AddInt(dpb, isc_dpb_connect_timeout, seconds);
        } else if (SameTextAscii(key, "reply_timeout"))
            Seconds(key, value);  // watched by the access layer itself (FbReplyWatch)
        else if (!key.empty())
            throw EFbClientError("unknown database parameter: " + key);
    }
    if (!config.empty()) AddString(dpb, isc_dpb_config, config);
    if (create) {
        AddInt(dpb, isc_dpb_page_size, pageSize);
        AddInt(dpb, isc_dpb_sql_dialect, dialect_);
        if (!defaultCharset.empty()) AddString(dpb, isc_dpb_set_db_charset, defaultCharset);
    }
    return dpb;
}

int TFbDatabase::ConnectTimeout() const {
    const std::string value = ParamValue("connect_timeout");
    return value.empty() ? 0 : Seconds("connect_timeout", value);
}

int TFbDatabase::ReplyTimeout() const {
    const std::string value = ParamValue("reply_timeout");
    return value.empty() ? 0 : Seconds("reply_timeout", value);
}

void TFbDatabase::Connect() {
    if (attachment_) return;
    const std::string server = fb::ServerOfDatabaseName(databaseName_);
    std::vector<unsigned char> dpb = BuildDpb(false, 0, {}, !server.empty());
    struct WipeDpb {
        std::vector<unsigned char>& bytes;
        ~WipeDpb() { WipeBytes(bytes.data(), bytes.size()); }
    } wipeDpb{dpb};  // it holds the password
    // A server that has just left a call or a connection unanswered would keep this one waiting
    // as long again, and every step of a clean-up after it with it.
    if (const std::string silent = fb::RecentlyUnanswered(server); !silent.empty())
        throw EFbError(kFbErrNetwork, -902, silent, server);
    const int connectSeconds = ConnectTimeout();
    const int replySeconds = ReplyTimeout();
    server_ = server;
    replySeconds_ = server.empty() ? 0 : replySeconds;
    const auto started = std::chrono::steady_clock::now();
    try {
        if (!server.empty() && replySeconds > 0) {
            const int seconds = connectSeconds + replySeconds;
            attachment_.Reset(fb::AttachWithin(databaseName_, dpb, seconds));
            if (!attachment_) {
                const std::string text = fb::NoConnectionText(server, seconds);
                fb::NoteUnanswered(server, seconds, text);
                throw EFbError(kFbErrNetwork, -902, text, server);
            }
        } else {
            fb::Status st;
            try {
                fb::TUtf8FileNames utf8Names;
                attachment_.Reset(fb::Provider()->attachDatabase(&st, databaseName_.c_str(), static_cast<unsigned>(dpb.size()), dpb.data()));
            } catch (const Firebird::FbException& e) {
                throw fb::MakeError(e);
            }
        }
    } catch (const EFbError& error) {
        if (fb::IsInsecureServerRefusal(error, server)) throw fb::InsecureServerRefusal(error, server);
        // The library says "connection rejected" or nothing to the point when the time ran out:
        // say which server did not answer, as a network error (its callers' advice is the same).
        if (!error.UnansweredServer().empty() || server.empty() || connectSeconds <= 0 ||
            std::chrono::steady_clock::now() - started < std::chrono::seconds(connectSeconds))
            throw;
        const std::string text = fb::NoConnectionText(server, connectSeconds);
        fb::NoteUnanswered(server, connectSeconds, text);
        throw EFbError(kFbErrNetwork, error.SQLCode(), text + "\n" + error.what(), server);
    }
}

void TFbDatabase::CreateDatabase(int pageSize, const std::string& defaultCharset) {
    if (attachment_) throw EFbClientError(name_ + ": already connected");
    server_ = fb::ServerOfDatabaseName(databaseName_);
    std::vector<unsigned char> dpb = BuildDpb(true, pageSize, defaultCharset, !server_.empty());
    replySeconds_ = server_.empty() ? 0 : ReplyTimeout();
    fb::Status st;
    try {
        fb::TUtf8FileNames utf8Names;
        attachment_.Reset(fb::Provider()->createDatabase(&st, databaseName_.c_str(), static_cast<unsigned>(dpb.size()), dpb.data()));
    } catch (const Firebird::FbException& e) {
        throw fb::InsecureServerRefusal(fb::MakeError(e), server_);
    }
}

void TFbDatabase::ReleaseDependents(bool rollback) noexcept {
    for (TFbQuery* q : queries_) q->ReleaseHandles(rollback);
    for (TFbTransaction* t : transactions_) {
        if (!t->Active()) continue;
        if (rollback) {
            try {
                t->Rollback();
                continue;
            } catch (...) {
            }
        }
        t->Abandon();
    }
}

bool TFbDatabase::InTransaction() const {
    for (const TFbTransaction* t : transactions_)
        if (t->Active()) return true;
    return false;
}

void TFbDatabase::Disconnect() {
    if (!attachment_) return;
    ReleaseDependents(true);
    fb::TReplyWatch watch(*this);
    fb::End(attachment_, [](auto* a, auto* st) { a->detach(st); });
}

void TFbDatabase::ForceClose() noexcept {
    if (!attachment_) return;
    ReleaseDependents(true);
    fb::TReplyWatch watch(*this);
    fb::EndOrRelease(attachment_, [](auto* a, auto* st) { a->detach(st); });
}

void TFbDatabase::SwapAttachment(TFbDatabase& other) {
    if (InTransaction() || other.InTransaction())
        throw std::logic_error(name_ + ": an attachment in a transaction cannot be exchanged");
    ReleaseDependents(false);
    other.ReleaseDependents(false);
    std::swap(databaseName_, other.databaseName_);
    std::swap(params_, other.params_);
    std::swap(attachment_, other.attachment_);
}

void TFbDatabase::DropDatabase() {
    if (!attachment_) throw EFbClientError(name_ + ": not connected");
    ReleaseDependents(true);
    fb::TReplyWatch watch(*this);
    fb::End(attachment_, [](auto* a, auto* st) { a->dropDatabase(st); });
}

}  // namespace rendo
