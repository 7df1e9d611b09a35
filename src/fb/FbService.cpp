#include "FbService.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "FbClient.h"
#include "FbError.h"
#include "FbReplyWatch.h"
#include "IniFile.h"
#include "Wipe.h"

namespace rendo {

namespace {

void AddString1(std::vector<unsigned char>& spb, unsigned char tag, const std::string& v) {
    if (v.size() > 255) throw EFbClientError("service parameter too long");
    spb.push_back(tag);
    spb.push_back(static_cast<unsigned char>(v.size()));
    spb.insert(spb.end(), v.begin(), v.end());
}

void AddString2(std::vector<unsigned char>& spb, unsigned char tag, const std::string& v) {
    if (v.size() > 65535) throw EFbClientError("service parameter too long");
    spb.push_back(tag);
    spb.push_back(static_cast<unsigned char>(v.size() & 0xFF));
    spb.push_back(static_cast<unsigned char>(v.size() >> 8));
    spb.insert(spb.end(), v.begin(), v.end());
}

void AddInt(std::vector<unsigned char>& spb, unsigned char tag, uint32_t v) {
    spb.push_back(tag);
    for (int i = 0; i < 4; ++i) spb.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

unsigned Read2(const unsigned char* p) { return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8); }

int Seconds(const std::string& key, const std::string& value) {
    const bool digits = !value.empty() && value.size() <= 5 &&
                        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) throw EFbClientError(key + " must be a count of seconds: " + value.substr(0, 40));
    return std::stoi(value);
}

}  // namespace

TFbService::TFbService(std::string name) : name_(std::move(name)) {}

TFbService::~TFbService() { Detach(); }

std::vector<unsigned char> TFbService::BuildSpb() const {
    // File names in the actions (database, backup file) are UTF-8, as the file system's are; the
    // flag on the attachment says so for every action started on it.
    std::vector<unsigned char> spb{isc_spb_version, isc_spb_current_version, isc_spb_utf8_filename, 0};
    for (const std::string& p : params_) {
        size_t eq = p.find('=');
        std::string key = p.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : p.substr(eq + 1);
        if (SameTextAscii(key, "user_name"))
            AddString1(spb, isc_spb_user_name, value);
        else if (SameTextAscii(key, "password"))
            AddString1(spb, isc_spb_password, value);
        else if (SameTextAscii(key, "connect_timeout")) {
            // In the attachment's block a number carries its length, as in a database's.
            spb.push_back(isc_spb_connect_timeout);
            spb.push_back(4);
            const auto seconds = static_cast<uint32_t>(Seconds(key, value));
            for (int i = 0; i < 4; ++i) spb.push_back(static_cast<unsigned char>((seconds >> (8 * i)) & 0xFF));
        } else if (SameTextAscii(key, "reply_timeout"))
            Seconds(key, value);  // kept by the listing itself
        else if (!key.empty())
            throw EFbClientError(name_ + ": unknown service parameter: " + key);
    }
    if (protocol_ == Protocol::TCP) AddString1(spb, isc_spb_config, fb::kServerAttachConfig);
    return spb;
}

int TFbService::ParamSeconds(const std::string& name) const {
    for (const std::string& p : params_) {
        const size_t eq = p.find('=');
        if (eq != std::string::npos && SameTextAscii(p.substr(0, eq), name)) return Seconds(name, p.substr(eq + 1));
    }
    return 0;
}

std::string TFbService::ManagerName() const {
    return protocol_ == Protocol::TCP ? serverName_ + ":service_mgr" : "service_mgr";
}

void TFbService::Attach() {
    if (service_) return;
    std::vector<unsigned char> spb = BuildSpb();
    struct WipeSpb {
        std::vector<unsigned char>& bytes;
        ~WipeSpb() { WipeBytes(bytes.data(), bytes.size()); }
    } wipeSpb{spb};  // it holds the password
    if (protocol_ == Protocol::TCP) {
        if (const std::string silent = fb::RecentlyUnanswered(serverName_); !silent.empty())
            throw EFbError(kFbErrNetwork, -902, silent, serverName_);
    } else {
        fb::SettleEmbeddedFileNames();
    }
    fb::Status st;
    try {
        fb::TUtf8FileNames utf8Names;
        service_.Reset(fb::Provider()->attachServiceManager(&st, ManagerName().c_str(), static_cast<unsigned>(spb.size()), spb.data()));
    } catch (const Firebird::FbException& e) {
        throw fb::InsecureServerRefusal(fb::MakeError(e), protocol_ == Protocol::TCP ? serverName_ : std::string());
    }
}

void TFbService::Detach() noexcept {
    fb::EndOrRelease(service_, [](auto* s, auto* st) { s->detach(st); });
}

std::vector<std::string> TFbService::RunAction(const std::vector<unsigned char>& start) {
    Attach();
    std::vector<std::string> lines;
    fb::Status st;
    try {
        fb::TUtf8FileNames utf8Names;
        service_->start(&st, static_cast<unsigned>(start.size()), start.data());
        // The service's failure comes back from the query that would have read past its last line.
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char buffer[8192];
        for (;;) {
            std::memset(buffer, 0, sizeof buffer);
            service_->query(&st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
            if (buffer[0] != isc_info_svc_line) break;
            unsigned len = Read2(buffer + 1);
            if (len == 0) break;  // the service has finished
            lines.push_back(fb::DecodeServerText(std::string(reinterpret_cast<char*>(buffer + 3), len)));
            if (OnLine) OnLine(lines.back());
        }
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
    return lines;
}

std::vector<std::string> TFbService::ValidateDatabase(const std::string& databaseFile) {
    std::vector<unsigned char> start{isc_action_svc_repair};
    AddString2(start, isc_spb_dbname, databaseFile);
    AddInt(start, isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full | isc_spb_rpr_ignore_checksum);
    return RunAction(start);
}

void TFbService::BackupDatabase(const std::string& databaseFile, const std::string& backupFile) {
    std::vector<unsigned char> start{isc_action_svc_backup};
    AddString2(start, isc_spb_dbname, databaseFile);
    AddString2(start, isc_spb_bkp_file, backupFile);
    // Verbose, so that the lines are read until the end: without them the first query would
    // return before the backup is complete.
    start.push_back(isc_spb_verbose);
    RunAction(start);
}

void TFbService::RestoreDatabase(const std::string& backupFile, const std::string& databaseFile) {
    std::vector<unsigned char> start{isc_action_svc_restore};
    AddString2(start, isc_spb_bkp_file, backupFile);
    AddString2(start, isc_spb_dbname, databaseFile);
    AddInt(start, isc_spb_options, isc_spb_res_create);
    start.push_back(isc_spb_verbose);
    RunAction(start);
}

void TFbService::ShutdownSingle(const std::string& databaseFile) {
    std::vector<unsigned char> start{isc_action_svc_properties};
    AddString2(start, isc_spb_dbname, databaseFile);
    start.push_back(isc_spb_prp_shutdown_mode);
    start.push_back(isc_spb_prp_sm_single);
    // No wait for anyone to leave: an attachment there now refuses the shutdown.
    AddInt(start, isc_spb_prp_attachments_shutdown, 0);
    RunAction(start);
}

void TFbService::BringOnline(const std::string& databaseFile) {
    std::vector<unsigned char> start{isc_action_svc_properties};
    AddString2(start, isc_spb_dbname, databaseFile);
    start.push_back(isc_spb_prp_online_mode);
    start.push_back(isc_spb_prp_sm_normal);
    RunAction(start);
}

namespace {

// Over an attachment that speaks UTF-8 file names the server names its files in UTF-8, which is
// also what the file system holds; the bytes of a UTF-8 name often read as CP932 too (as other
// characters), so UTF-8 is tried first here.
std::string FileNameFromServer(const std::string& bytes) {
    return fb::IsValidUtf8(bytes) ? bytes : fb::DecodeServerText(bytes);
}

std::vector<std::string> QueryAttachedDatabases(Firebird::IService* service) {
    std::vector<std::string> names;
    fb::Status st;
    try {
        const unsigned char items[] = {isc_info_svc_svr_db_info};
        std::vector<unsigned char> buffer(32768, 0);  // the length travels as 16 bits
        fb::TUtf8FileNames utf8Names;
        service->query(&st, 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
        const unsigned char* p = buffer.data();
        const unsigned char* end = p + buffer.size();
        if (*p++ != isc_info_svc_svr_db_info) return names;
        while (p < end && *p != isc_info_flag_end && *p != isc_info_end) {
            unsigned char tag = *p++;
            if (tag == isc_spb_num_att || tag == isc_spb_num_db) {
                p += 4;
            } else if (tag == isc_spb_dbname) {
                unsigned len = Read2(p);
                p += 2;
                names.push_back(FileNameFromServer(std::string(reinterpret_cast<const char*>(p), len)));
                p += len;
            } else {
                break;
            }
        }
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
    return names;
}

}  // namespace

std::vector<std::string> TFbService::AttachedDatabases() {
    const int replySeconds = ParamSeconds("reply_timeout");
    if (protocol_ != Protocol::TCP || replySeconds <= 0) {
        Attach();
        return QueryAttachedDatabases(service_.Get());
    }
    // A service has no call that cuts it from another thread, so a server that stops answering is
    // left to a thread of its own, which attaches, asks and detaches on its own account: when
    // the time runs out, it is left waiting and nothing of ours is in its hands.
    if (const std::string silent = fb::RecentlyUnanswered(serverName_); !silent.empty())
        throw EFbError(kFbErrNetwork, -902, silent, serverName_);
    auto names = std::make_shared<std::vector<std::string>>();
    const int seconds = ParamSeconds("connect_timeout") + replySeconds;
    const bool answered = fb::RunWithin(seconds, [names, spb = BuildSpb(), manager = ManagerName(), server = serverName_]() mutable {
        struct WipeSpb {
            std::vector<unsigned char>& bytes;
            ~WipeSpb() { WipeBytes(bytes.data(), bytes.size()); }
        } wipeSpb{spb};
        fb::Ref<Firebird::IService> service;
        fb::Status st;
        try {
            fb::TUtf8FileNames utf8Names;
            service.Reset(fb::Provider()->attachServiceManager(&st, manager.c_str(), static_cast<unsigned>(spb.size()), spb.data()));
        } catch (const Firebird::FbException& e) {
            throw fb::InsecureServerRefusal(fb::MakeError(e), server);
        }
        *names = QueryAttachedDatabases(service.Get());
        fb::EndOrRelease(service, [](auto* s, auto* status) { s->detach(status); });
    });
    if (!answered) {
        const std::string text = fb::NoReplyText(serverName_, seconds);
        fb::NoteUnanswered(serverName_, seconds, text);
        throw EFbError(kFbErrNetwork, -902, text, serverName_);
    }
    return *names;
}

}  // namespace rendo
