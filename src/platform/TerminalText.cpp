/*
 * Walks the text one UTF-8 character at a time with Utf8CharAt, copying each character as it is or
 * writing a printable escape in its place.
 */
#include "TerminalText.h"

#include <cstdio>

#include "Utf8Decode.h"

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
        char32_t cp = 0;
        const size_t length = Utf8CharAt(text, i, cp);
        // Only the one undecodable byte is escaped; decoding starts again at the next byte, so
        // "\xFF" followed by "A" gives \xFFA.
        if (length == 0) {
            escape("\\x%02X", lead);
            ++i;
            continue;
        }
        // Covers C0 controls (tab included), DEL and the C1 range 0x80–0x9F; a line feed passes
        // only with keepLineBreaks.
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
