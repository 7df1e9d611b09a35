#include "FbService.h"

#include <ibase.h>

#include <cstring>

#include "FbClient.h"
#include "FbError.h"
#include "IniFile.h"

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

}  // namespace

TFbService::TFbService(std::string name) : name_(std::move(name)) {}

TFbService::~TFbService() { Detach(); }

void TFbService::Attach() {
    if (service_) return;
    std::vector<unsigned char> spb{isc_spb_version, isc_spb_current_version};
    for (const std::string& p : params_) {
        size_t eq = p.find('=');
        std::string key = p.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : p.substr(eq + 1);
        if (SameTextAscii(key, "user_name"))
            AddString1(spb, isc_spb_user_name, value);
        else if (SameTextAscii(key, "password"))
            AddString1(spb, isc_spb_password, value);
        else if (!key.empty())
            throw EFbClientError(name_ + ": unknown service parameter: " + key);
    }
    std::string manager = protocol_ == Protocol::TCP ? serverName_ + ":service_mgr" : "service_mgr";
    fb::Status st;
    try {
        service_.Reset(fb::Provider()->attachServiceManager(&st, manager.c_str(), static_cast<unsigned>(spb.size()), spb.data()));
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
}

void TFbService::Detach() noexcept {
    fb::EndOrRelease(service_, [](auto* s, auto* st) { s->detach(st); });
}

std::vector<std::string> TFbService::ValidateDatabase(const std::string& databaseFile) {
    Attach();
    std::vector<unsigned char> start{isc_action_svc_repair};
    AddString2(start, isc_spb_dbname, databaseFile);
    AddInt(start, isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full | isc_spb_rpr_ignore_checksum);
    std::vector<std::string> lines;
    fb::Status st;
    try {
        service_->start(&st, static_cast<unsigned>(start.size()), start.data());
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char buffer[8192];
        for (;;) {
            std::memset(buffer, 0, sizeof buffer);
            service_->query(&st, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
            if (buffer[0] != isc_info_svc_line) break;
            unsigned len = Read2(buffer + 1);
            if (len == 0) break;  // the service has finished
            lines.push_back(fb::DecodeServerText(std::string(reinterpret_cast<char*>(buffer + 3), len)));
        }
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
    return lines;
}

std::vector<std::string> TFbService::AttachedDatabases() {
    Attach();
    std::vector<std::string> names;
    fb::Status st;
    try {
        const unsigned char items[] = {isc_info_svc_svr_db_info};
        std::vector<unsigned char> buffer(32768, 0);  // the length travels as 16 bits
        service_->query(&st, 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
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
                names.push_back(fb::DecodeServerText(std::string(reinterpret_cast<const char*>(p), len)));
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

}  // namespace rendo
