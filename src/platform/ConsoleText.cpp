/*
 * Turns UTF-8 text into the user's terminal codeset and can switch the standard streams to it.
 * TConsoleCharset converts one character at a time through iconv descriptors behind a mutex, so a
 * character the codeset lacks becomes a substitute instead of failing the whole text. UserConsole
 * builds one converter from the locale's codeset. UseConsoleCharset puts a TConsoleBuffer under
 * cout, cerr and clog; the buffer holds back a UTF-8 sequence split between writes and passes the
 * rest through Shown. StdoutAsIs writes to the original buffer, without conversion.
 */
#include "ConsoleText.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cctype>
#include <iostream>
#include <mutex>
#include <streambuf>

#include "Utf8Decode.h"

namespace rendo {
namespace {

// The accounting product's texts arrive as CP932, whose Unicode forms of these characters
// differ from the JIS forms that EUC-JP and Shift_JIS map the same glyphs to (the "wave dash"
// problem). A terminal in either codeset shows the JIS form as the clerk's ～ and －.
constexpr struct {
    // Each pair holds the character as it comes in and the character tried in its place; Character
    // looks here before trying the character itself.
    char32_t cp932, jis;
} kJisForms[] = {
    {U'\uFF5E', U'\u301C'},  // ～ wave dash
    {U'\u2225', U'\u2016'},  // ∥ double vertical line
    {U'\uFF0D', U'\u2212'},  // － minus sign
    {U'\uFFE0', U'\u00A2'},  // ￠
    {U'\uFFE1', U'\u00A3'},  // ￡
    {U'\uFFE2', U'\u00AC'},  // ￢
};

// Keeps only letters and digits, in upper case: "utf-8" becomes "UTF8" and "ANSI_X3.4-1968"
// becomes "ANSIX341968".
std::string Normalised(const std::string& codeset) {
    std::string n;
    for (unsigned char c : codeset)
        if (std::isalnum(c)) n += static_cast<char>(std::toupper(c));
    return n;
}

// Standard UTF-8 for one code point. For U+301C, 0x301C>>12 is 3, giving E3; (0x301C>>6)&0x3F is
// 0, giving 80; 0x301C&0x3F is 1C, giving 9C.
std::string Encode(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace

struct TConsoleCharset::Impl {
    // -1 is what iconv_open returns on failure, and here it marks a descriptor that is not open.
    iconv_t exact = reinterpret_cast<iconv_t>(-1);
    iconv_t nearest = reinterpret_cast<iconv_t>(-1);  // with transliteration: ① as (1)
    std::mutex lock;                                   // an iconv descriptor keeps state

    static bool Convert(iconv_t cd, const std::string& utf8, std::string& out) {
        // Resets the shift state left by the previous character. The second iconv call below
        // writes any closing shift sequence; `out` is appended to only when both calls succeed.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[64];
        char* src = const_cast<char*>(utf8.data());
        size_t srcLeft = utf8.size();
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) return false;
        if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
        out.append(buffer, dst);
        return true;
    }

    //! The character's own form, else its JIS form; `nearestToo` also tries transliteration.
    bool Character(char32_t cp, std::string& out, bool nearestToo) {
        // Characters listed in kJisForms try their JIS form first, through the exact converter
        // only.
        for (const auto& form : kJisForms)
            if (form.cp932 == cp && Convert(exact, Encode(form.jis), out)) return true;
        const std::string utf8 = Encode(cp);
        return Convert(exact, utf8, out) ||
               (nearestToo && nearest != reinterpret_cast<iconv_t>(-1) && Convert(nearest, utf8, out));
    }
};

TConsoleCharset::TConsoleCharset(const std::string& codeset) {
    const std::string n = Normalised(codeset);
    // Codesets that need no conversion leave impl_ null and converts_ false; Shown and CanShow
    // return before they touch impl_.
    if (n.empty() || n == "UTF8" || n == "ANSIX341968" || n == "ASCII") return;
    impl_ = new Impl;
    impl_->exact = iconv_open(codeset.c_str(), "UTF-8");
    impl_->nearest = iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
    // A codeset iconv does not know leaves converts_ false, but the destructor still closes
    // whichever descriptor did open.
    converts_ = impl_->exact != reinterpret_cast<iconv_t>(-1);
}

TConsoleCharset::~TConsoleCharset() {
    if (impl_ == nullptr) return;
    if (impl_->exact != reinterpret_cast<iconv_t>(-1)) iconv_close(impl_->exact);
    if (impl_->nearest != reinterpret_cast<iconv_t>(-1)) iconv_close(impl_->nearest);
    delete impl_;
}

std::string TConsoleCharset::Shown(std::string_view utf8) const {
    if (!converts_) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    const std::lock_guard guard(impl_->lock);
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t length = Utf8CharAt(utf8, i, cp);
        // A length of 0 marks a byte that starts no UTF-8 character; it is copied as it is, and
        // the scan moves on one byte.
        if (length == 0) {
            out += utf8[i++];
        } else {
            // ASCII is copied directly. Any other character that has neither an exact nor a
            // transliterated form becomes '?'.
            if (cp >= 0x80 && !impl_->Character(cp, out, true)) out += '?';
            if (cp < 0x80) out += static_cast<char>(cp);
            i += length;
        }
    }
    return out;
}

bool TConsoleCharset::CanShow(std::string_view utf8) const {
    if (!converts_) return true;
    std::string scratch;
    const std::lock_guard guard(impl_->lock);
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t length = Utf8CharAt(utf8, i, cp);
        // Unlike Shown, CanShow rejects bytes that are not UTF-8 and does not accept
        // transliterations.
        if (length == 0) return false;
        if (cp >= 0x80 && !impl_->Character(cp, scratch, false)) return false;
        i += length;
    }
    return true;
}

std::string UserCodeset() {
    // newlocale with "" reads the environment without calling setlocale for the program.
    const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return {};
    std::string codeset = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return codeset;
}

const TConsoleCharset& UserConsole() {
    // Never destroyed: the streams still write through it while the program exits.
    static const TConsoleCharset* const console = new TConsoleCharset(UserCodeset());
    return *console;
}

std::string ForConsole(std::string_view utf8) { return UserConsole().Shown(utf8); }

namespace {

std::atomic<bool> g_streamsConvert{false};
// A stream over cout's original buffer, made before that buffer is replaced.
std::ostream* g_stdoutAsIs = nullptr;

//! Converts what a stream writes and hands it on to the stream's own buffer. Unbuffered, so that
//! each write is converted whole and in order, whichever thread writes.
class TConsoleBuffer : public std::streambuf {
public:
    explicit TConsoleBuffer(std::streambuf* target) : target_(target) {}

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::lock_guard guard(lock_);
        pending_.append(s, static_cast<size_t>(n));
        // A character cut between two writes waits for its remaining bytes.
        size_t whole = pending_.size();
        // At most the last 3 bytes are examined, because a sequence still short of its end holds
        // no more than 3. Suppose pending_ ends in E3 80: back 1 is a continuation byte, back 2 is
        // E3, which needs 3 bytes, more than 2, so those two bytes wait for the next write.
        for (size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
            const unsigned char c = static_cast<unsigned char>(pending_[pending_.size() - back]);
            if ((c & 0xC0) == 0x80) continue;
            // A lead byte from C2 to DF starts 2 bytes, E0 to EF starts 3, and F0 and above start
            // 4. A byte below C2 is treated as complete.
            const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 1;
            if (need > back) whole = pending_.size() - back;
            break;
        }
        const std::string shown = UserConsole().Shown(std::string_view(pending_).substr(0, whole));
        pending_.erase(0, whole);
        // Reports all n bytes as taken, held-back bytes included, when the target takes the whole
        // converted text; otherwise it reports 0.
        return target_->sputn(shown.data(), static_cast<std::streamsize>(shown.size())) ==
                       static_cast<std::streamsize>(shown.size())
                   ? n
                   : 0;
    }

    int_type overflow(int_type c) override {
        // Passing EOF to overflow writes nothing and succeeds.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

    int sync() override { return target_->pubsync(); }

private:
    std::streambuf* target_;
    std::mutex lock_;
    std::string pending_;
};

}  // namespace

void UseConsoleCharset() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!UserConsole().Converts()) return;
        // g_stdoutAsIs and the new buffers are allocated with new and never deleted here, so the
        // streams can keep writing through them until the program ends.
        g_stdoutAsIs = new std::ostream(std::cout.rdbuf());
        for (std::ostream* stream : {&std::cout, &std::cerr, &std::clog})
            stream->rdbuf(new TConsoleBuffer(stream->rdbuf()));
        // The flag is set last, so whoever reads it as true finds g_stdoutAsIs already made.
        g_streamsConvert = true;
    });
}

bool ConsoleConverts() { return g_streamsConvert.load(); }

std::ostream& StdoutAsIs() { return g_streamsConvert ? *g_stdoutAsIs : std::cout; }

}  // namespace rendo
