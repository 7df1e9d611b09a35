#include "Cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

#include "Wipe.h"

namespace rendo {
namespace {

// glibc's "CP932" rather than "SHIFT_JIS": the latter lacks the NEC and IBM
// extensions (㈱, ①, Roman numerals) that company names really contain.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EncodingError(std::string("文字コード変換を開始できません: ") + from + " -> " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    //! On failure `stop`, when given, is where the first byte that could not be converted is.
    bool Convert(std::string_view in, std::string& out, size_t* stop = nullptr) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        while (true) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            if (stop) *stop = in.size() - srcLeft;
            return false;
        }
        out.resize(used);
        return true;
    }

private:
    iconv_t cd_;
};

std::string Describe(std::string_view text, std::string_view what) {
    std::string s;
    if (!what.empty()) s.append(what).append(": ");
    s.append("\"").append(text).append("\"");
    return s;
}

}  // namespace

bool IsAsciiText(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

bool AsciiStaysInCp932() {
    static const bool stays = [] {
        std::string ascii;
        for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
        Converter to("CP932", "UTF-8");
        Converter from("UTF-8", "CP932");
        std::string there, back;
        return to.Convert(ascii, there) && there == ascii && from.Convert(ascii, back) && back == ascii;
    }();
    return stays;
}

// Codes, amounts and most names read from a database are plain ASCII: they are copied, not converted.
std::string ToCp932(std::string_view utf8, std::string_view what) {
    if (IsAsciiText(utf8) && AsciiStaysInCp932()) return std::string(utf8);
    thread_local Converter conv("CP932", "UTF-8");
    std::string out;
    if (!conv.Convert(utf8, out))
        throw EncodingError("Shift_JIS(CP932)に変換できない文字が含まれています: " + Describe(utf8, what));
    return out;
}

std::string FromCp932(std::string_view cp932, std::string_view what) {
    // Without a byte above 0x7F there is no lead byte either: the text is plain ASCII.
    if (IsAsciiText(cp932) && AsciiStaysInCp932()) return std::string(cp932);
    thread_local Converter conv("UTF-8", "CP932");
    std::string out;
    size_t stop = 0;
    if (!conv.Convert(cp932, out, &stop)) {
        // Where the unreadable bytes are, and they themselves in brackets between a few of their
        // neighbours: the start of a long file says nothing about a bad byte further down.
        stop = std::min(stop, cp932.size() - 1);
        const size_t bad = IsCp932LeadByte(static_cast<unsigned char>(cp932[stop])) && stop + 1 < cp932.size() ? 2 : 1;
        const size_t from = stop > 8 ? stop - 8 : 0;
        const size_t to = std::min(cp932.size(), stop + bad + 8);
        std::string hex;
        static const char* digits = "0123456789ABCDEF";
        for (size_t i = from; i < to; ++i) {
            const unsigned char c = static_cast<unsigned char>(cp932[i]);
            if (i == stop) hex += '[';
            hex += digits[c >> 4];
            hex += digits[c & 15];
            if (i + 1 == stop + bad) hex += ']';
            if (i + 1 < to) hex += ' ';
        }
        const size_t line = 1 + static_cast<size_t>(std::count(cp932.begin(), cp932.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        std::string msg = "Shift_JIS(CP932)として読めないバイト列です: ";
        if (!what.empty()) msg.append(what).append(": ");
        msg += std::to_string(line) + "行目（" + std::to_string(stop + 1) + "バイト目）: " + hex;
        throw EncodingError(msg);
    }
    return out;
}

bool IsCp932Text(std::string_view utf8) {
    try {
        // The text tested may be a password: its converted form does not stay behind.
        std::string converted = ToCp932(utf8);
        WipeText(converted);
        return true;
    } catch (const EncodingError&) {
        return false;
    }
}

}  // namespace rendo
