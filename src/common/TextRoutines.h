#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rendo {

//! An integer with thousands separators ("#,##0"): -1234567 gives "-1,234,567".
std::string FormatThousands(int64_t value);

//! `text` filled on the left with "0" up to `width` characters; a longer text keeps its rightmost
//! `width` characters.
std::string ZeroPad(std::string_view text, int width);

//! The first `count` characters of UTF-8 text (whole characters, never a cut one).
std::string FirstCharacters(std::string_view text, size_t count);

//! `text` without tab, carriage-return and line-feed characters.
std::string RemoveTabCrLf(std::string_view text);

//! The value of `name` in a text of "name=value" lines (names compared without regard to ASCII
//! case); empty text when no line has that name.
std::string ValueOfName(std::string_view lines, std::string_view name);

//! ASCII letters in upper or lower case; other characters unchanged.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

//! Flag bit n (1 .. 24) of a set of switches set or cleared; other n leave the set unchanged.
constexpr uint32_t SetFlagBit(uint32_t flags, int n, bool on) {
    if (n < 1 || n > 24) return flags;
    const uint32_t bit = uint32_t{1} << (n - 1);
    return on ? (flags | bit) : (flags & ~bit);
}

//! True when flag bit n (1 .. 24) is set; false for other n.
constexpr bool TestFlagBit(uint32_t flags, int n) {
    return n >= 1 && n <= 24 && ((flags >> (n - 1)) & 1u) != 0;
}

}  // namespace rendo
