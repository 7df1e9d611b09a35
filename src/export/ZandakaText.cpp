// The two forms of a balance as text, apart from the collector so that the writers of the figures
// build without the engine.

#include <cstdint>

#include "ExportFigures.h"

namespace rendo {

std::string ZandakaText(Money amount) {
    if (amount.IsZero()) return {};
    const int64_t raw = amount.Raw();
    // On the magnitude as unsigned, so that the most negative amount has one too.
    const uint64_t magnitude = raw < 0 ? uint64_t{0} - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    const uint64_t scale = static_cast<uint64_t>(Money::kScale);
    uint64_t units = magnitude / scale;
    if (magnitude % scale >= scale / 2) ++units;
    // A fraction that rounds to nothing is written as 0, never as "-0".
    return (raw < 0 && units != 0 ? "-" : "") + std::to_string(units);
}

std::string YenText(Money amount) {
    const std::string text = ZandakaText(amount);
    return text.empty() ? "0" : text;
}

std::string YenTextJa(Money amount) {
    const std::string text = YenText(amount);
    const bool negative = text.front() == '-';
    const std::string digits = negative ? text.substr(1) : text;
    std::string out = negative ? "△" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace rendo
