#include "FbClient.h"

#include <ibase.h>
#include <locale.h>

#include <mutex>

#include "Cp932.h"
#include "FbReplyWatch.h"

namespace rendo::fb {

Firebird::IMaster* Master() {
    static Firebird::IMaster* master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util() {
    static Firebird::IUtil* util = Master()->getUtilInterface();
    return util;
}

Firebird::IProvider* Provider() {
    // Obtained once and kept for the life of the process; releasing it while attachments exist
    // would shut the embedded engine down under them.
    static Firebird::IProvider* provider = Master()->getDispatcher();
    return provider;
}

namespace {

locale_t Utf8Characters() {
    // Made once and kept: the threads that attach use it for as long as the process runs.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8;
}

}  // namespace

TUtf8FileNames::TUtf8FileNames() {
    if (const locale_t utf8 = Utf8Characters()) previous_ = uselocale(utf8);
}

TUtf8FileNames::~TUtf8FileNames() {
    if (previous_) uselocale(static_cast<locale_t>(previous_));
}

void SettleEmbeddedFileNames() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Any name will do, and no database need be there: the engine converts the name before it
        // looks for the file. One that cannot be made by anyone.
        const unsigned char dpb[] = {isc_dpb_version1, isc_dpb_utf8_filename, 0};
        TUtf8FileNames utf8Names;
        Status st;
        try {
            Firebird::IAttachment* attachment = Provider()->attachDatabase(&st, "/proc/self/rendo-no-database.fdb", sizeof dpb, dpb);
            if (attachment) attachment->detach(&st);
        } catch (const Firebird::FbException&) {
        }
    });
}

bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

std::string DecodeServerText(const std::string& bytes) {
    try {
        return FromCp932(bytes);
    } catch (const EncodingError&) {
        // File names in messages of the embedded engine come in the file system's UTF-8.
        if (IsValidUtf8(bytes)) return bytes;
        std::string out = bytes;
        for (char& c : out)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        return out;
    }
}

EFbError MakeError(const Firebird::IStatus* status) {
    const intptr_t* errors = status->getErrors();
    int64_t code = 0;
    if (errors[0] == isc_arg_gds) code = static_cast<int64_t>(errors[1]);

    // ISC_STATUS is intptr_t, so the status vector is already in the classic shape.
    const ISC_STATUS* vector = errors;
    int32_t sqlCode = static_cast<int32_t>(isc_sqlcode(vector));

    std::string message;
    char buffer[1024];
    const ISC_STATUS* cursor = vector;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!message.empty()) message += "\n";
        message += buffer;
    }
    // A call that the reply watch cut short failed for want of an answer, whatever the library says.
    std::string server;
    int seconds = 0;
    if (UnansweredCall(server, seconds))
        return EFbError(code, sqlCode, NoReplyText(server, seconds) + "\n" + DecodeServerText(message), server);
    return EFbError(code, sqlCode, DecodeServerText(message));
}

EFbError MakeError(const Firebird::FbException& e) { return MakeError(e.getStatus()); }

bool IsInsecureServerRefusal(const EFbError& error, const std::string& server) {
    return !server.empty() && (error.ErrorCode() == kFbErrLoginRefused || error.ErrorCode() == kFbErrWireCryptIncompatible);
}

EFbError InsecureServerRefusal(const EFbError& error, const std::string& server) {
    EFbError refused = error;
    if (IsInsecureServerRefusal(error, server)) refused.SetInsecureServer(server);
    return refused;
}

}  // namespace rendo::fb

namespace rendo {

std::string InsecureServerNotice(const std::string& server) {
    return "データベースサーバー「" + server +
           "」は、パスワードを守るログイン（Srp認証と通信の暗号化）に対応していないため、接続しませんでした。"
           "\rサーバーの設定（AuthServer = Srp256, Srp と WireCrypt = Required）を管理者に確認して下さい。";
}

}  // namespace rendo
