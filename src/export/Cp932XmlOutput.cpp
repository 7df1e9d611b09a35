#include "Cp932XmlOutput.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include <libxml/encoding.h>

#include "Cp932.h"

namespace rendo {
namespace {

// Length of the UTF-8 sequence that starts with `lead`; 0 for a byte that cannot start one.
int Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// libxml2 output callback. libxml2 hands over UTF-8 in chunks that may end inside a character, so
// only whole characters are converted and the rest is left for the next call. No CP932 form is
// longer than its UTF-8 form, so a prefix no longer than the output room always fits.
int Cp932Output(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    if (in == nullptr || inlen == nullptr) {  // libxml2's start and flush calls: nothing to write
        *outlen = 0;
        if (inlen) *inlen = 0;
        return 0;
    }
    const int room = *outlen;
    const int avail = *inlen;
    int take = 0;
    while (take < avail) {
        int n = Utf8Length(in[take]);
        if (n == 0) {  // not UTF-8: libxml2 never hands such bytes over, but never guess at them
            *inlen = take;
            *outlen = 0;
            return -2;
        }
        if (take + n > avail || take + n > room) break;
        take += n;
    }
    std::string_view chunk(reinterpret_cast<const char*>(in), static_cast<size_t>(take));
    try {
        // Most of a file is markup and figures: runs of ASCII are copied as they stand and only
        // the text between them goes through the converter.
        const bool copyAscii = AsciiStaysInCp932();
        int written = 0;
        auto put = [&](std::string_view bytes) {
            std::memcpy(out + written, bytes.data(), bytes.size());
            written += static_cast<int>(bytes.size());
        };
        for (size_t at = 0; at < chunk.size();) {
            const bool ascii = static_cast<unsigned char>(chunk[at]) < 0x80;
            size_t end = at + 1;
            while (end < chunk.size() && (static_cast<unsigned char>(chunk[end]) < 0x80) == ascii) ++end;
            const std::string_view run = chunk.substr(at, end - at);
            if (ascii && copyAscii)
                put(run);
            else
                put(ToCp932(run));
            at = end;
        }
        *outlen = written;
        *inlen = take;
        return written;
    } catch (const EncodingError&) {
    }
    // Some character has no CP932 form: convert up to it and report it, as libxml2 expects.
    // The writer refuses such texts before they reach the document, so this is a last guard.
    int done = 0;
    int written = 0;
    while (done < take) {
        int n = Utf8Length(in[done]);
        std::string bytes;
        try {
            bytes = ToCp932(chunk.substr(static_cast<size_t>(done), static_cast<size_t>(n)));
        } catch (const EncodingError&) {
            break;
        }
        std::memcpy(out + written, bytes.data(), bytes.size());
        written += static_cast<int>(bytes.size());
        done += n;
    }
    *inlen = done;
    *outlen = written;
    return -2;
}

}  // namespace

void UseCp932ForShiftJisXml() {
    static std::once_flag once;
    static xmlCharEncodingHandlerPtr ours = nullptr;
    std::call_once(once, [] {
        xmlInitParser();
        // Registers the handler; libxml2 looks registered handlers up before it asks iconv.
        ours = xmlNewCharEncodingHandler("Shift_JIS", nullptr, Cp932Output);
    });
    xmlCharEncodingHandlerPtr found = xmlFindCharEncodingHandler("Shift_JIS");
    if (ours == nullptr || found != ours)
        throw std::runtime_error("XML出力にShift_JIS(CP932)の変換を登録できません");
}

}  // namespace rendo
