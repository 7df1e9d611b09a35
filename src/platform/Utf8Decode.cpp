/*
 * Decodes the single character at one position, with no state between calls, for callers that step
 * through a text themselves.
 */
#include "Utf8Decode.h"

namespace rendo {

// Precondition: i < text.size(), because text[i] is read before any bounds check.
size_t Utf8CharAt(std::string_view text, size_t i, char32_t& cp) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // Leads 0x80–0xC1 give 0: continuation bytes, and C0/C1, which could only start overlong
    // two-byte forms. Leads above 0xF4 could only exceed U+10FFFF.
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // 0x7F >> length keeps the payload bits of the lead: 0x1F, 0x0F, 0x07. E2 80 AE builds 0x2,
    // then 0x80, then 0x202E.
    cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong three-byte forms such as E0 80 80 (decoding to 0) fail here, and so do surrogates
    // such as ED A0 80 (0xD800).
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace rendo
