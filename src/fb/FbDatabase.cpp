#include "FbDatabase.h"

#include <ibase.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "FbClient.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "IniFile.h"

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

std::vector<unsigned char> TFbDatabase::BuildDpb(bool create, int pageSize, const std::string& defaultCharset) const {
    std::vector<unsigned char> dpb{isc_dpb_version1};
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
            AddString(dpb, isc_dpb_config, CachePagesConfig(value));  // the first attachment sizes the cache
        else if (SameTextAscii(key, "force_write"))
            AddInt(dpb, isc_dpb_force_write, value == "0" ? 0 : 1);
        else if (!key.empty())
            throw EFbClientError("unknown database parameter: " + key);
    }
    if (create) {
        AddInt(dpb, isc_dpb_page_size, pageSize);
        AddInt(dpb, isc_dpb_sql_dialect, dialect_);
        if (!defaultCharset.empty()) AddString(dpb, isc_dpb_set_db_charset, defaultCharset);
    }
    return dpb;
}

void TFbDatabase::Connect() {
    if (attachment_) return;
    std::vector<unsigned char> dpb = BuildDpb(false, 0, {});
    fb::Status st;
    try {
        attachment_.Reset(fb::Provider()->attachDatabase(&st, databaseName_.c_str(), static_cast<unsigned>(dpb.size()), dpb.data()));
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
}

void TFbDatabase::CreateDatabase(int pageSize, const std::string& defaultCharset) {
    if (attachment_) throw EFbClientError(name_ + ": already connected");
    std::vector<unsigned char> dpb = BuildDpb(true, pageSize, defaultCharset);
    fb::Status st;
    try {
        attachment_.Reset(fb::Provider()->createDatabase(&st, databaseName_.c_str(), static_cast<unsigned>(dpb.size()), dpb.data()));
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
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
    fb::End(attachment_, [](auto* a, auto* st) { a->detach(st); });
}

void TFbDatabase::ForceClose() noexcept {
    if (!attachment_) return;
    ReleaseDependents(true);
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
    fb::End(attachment_, [](auto* a, auto* st) { a->dropDatabase(st); });
}

}  // namespace rendo
