/*
 * Small text helpers for UTF-8 byte strings: thousands grouping, zero padding, and cutting by
 * whole characters, along with tab and line-break stripping, ASCII case folding, and name lookup
 * in "name=value" lines that SplitLines breaks apart.
 */
#include "TextRoutines.h"

#include <algorithm>
#include <vector>

#include "MojiBunkatu.h"

namespace rendo {
namespace {

// The length of a UTF-8 sequence from its lead byte; a continuation byte (0x80-0xBF) counts as
// one, so stray bytes still advance.
size_t Utf8Length(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

}  // namespace

std::string FormatThousands(int64_t value) {
    // Through the unsigned magnitude, so the smallest value has a form too.
    uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma comes before a digit whenever the digits left are a multiple of three: "1234567"
        // gets commas before indexes 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string ZeroPad(std::string_view text, int width) {
    if (width < 0) width = 0;
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); i += Utf8Length(static_cast<unsigned char>(text[i]))) starts.push_back(i);
    const size_t want = static_cast<size_t>(width);
    // Counts whole characters: "12345" at width 3 starts at starts[2] and gives "345", and "7" at
    // width 3 gives "007".
    if (starts.size() >= want) return std::string(text.substr(starts.size() == want ? 0 : starts[starts.size() - want]));
    return std::string(want - starts.size(), '0') + std::string(text);
}

std::string FirstCharacters(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < count; ++n) i += Utf8Length(static_cast<unsigned char>(text[i]));
    // The last character's length can reach past the end of a cut-short sequence, so i is clamped.
    return std::string(text.substr(0, std::min(i, text.size())));
}

std::string RemoveTabCrLf(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

std::string ValueOfName(std::string_view lines, std::string_view name) {
    const std::string wanted = UpperAscii(name);
    for (const std::string& line : SplitLines(lines)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The first matching line wins; the name part is compared whole, blanks included, and the
        // value is everything after the first '='.
        if (UpperAscii(std::string_view(line).substr(0, eq)) == wanted) return line.substr(eq + 1);
    }
    return {};
}

}  // namespace rendo
