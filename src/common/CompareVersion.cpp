/*
 * Turns dotted version text into one integer and compares versions by it. VersionNumber splits the
 * text on '.', reads up to three parts with PartNumber, writes each part with at least two digits
 * and parses the joined digits.
 */
#include "CompareVersion.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "MojiBunkatu.h"

namespace rendo {
namespace {

// Empty text or any non-digit, including a sign, gives 0, and so does a value too large for
// int32_t.
int32_t PartNumber(const std::string& part) {
    if (part.empty()) return 0;
    for (char c : part)
        if (c < '0' || c > '9') return 0;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || end != part.data() + part.size()) return 0;
    return value;
}

}  // namespace

int64_t VersionNumber(std::string_view version) {
    TMojiBunkatu parts;
    parts.SetDelimiter('.');
    parts.Split(version);
    int32_t n[3] = {0, 0, 0};
    if (parts.Count() >= 1 && parts.Count() <= 3)
        for (int i = 0; i < parts.Count(); ++i) n[i] = PartNumber(parts.GetItem(i));

    std::string digits;
    char buffer[16];
    for (int32_t v : n) {
        // Example: 9.0.0 gives "090000", which parses as 90000.
        std::snprintf(buffer, sizeof buffer, "%.2d", v);
        digits += buffer;
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    return value;
}

bool CompareVersion(std::string_view installed, std::string_view required) {
    int64_t have = VersionNumber(installed);
    // An installed text that reads as 0 never passes, whatever is required.
    return have > 0 && have >= VersionNumber(required);
}

}  // namespace rendo
