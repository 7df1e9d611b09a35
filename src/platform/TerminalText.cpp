#include "TerminalText.h"

#include <cstdio>

namespace rendo {

std::string ShownInTerminal(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](const char* form, unsigned value) {
        char escaped[12];
        std::snprintf(escaped, sizeof escaped, form, value);
        out += escaped;
    };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead <= 0xDF ? 2
                              : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                             : 0;
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = length != 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            whole = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are no characters either.
        whole = whole && !(length == 3 && cp < 0x800) && !(length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
                !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!whole) {
            escape("\\x%02X", lead);
            ++i;
            continue;
        }
        const bool control = (cp < 0x20 && !(keepLineBreaks && cp == '\n')) || (cp >= 0x7F && cp < 0xA0);
        const bool direction = cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) ||
                               (cp >= 0x2066 && cp <= 0x2069);
        if (control && cp < 0x80)
            escape("\\x%02X", static_cast<unsigned>(cp));
        else if (control || direction)
            escape("\\u%04X", static_cast<unsigned>(cp));
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace rendo
