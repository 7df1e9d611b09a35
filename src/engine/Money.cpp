/*
 * Implements Money's checked conversions and arithmetic and the percentage helpers built on them.
 * Every operation that would leave the signed 64-bit range throws MoneyOverflow through Overflow,
 * so no value ever wraps. Malformed text throws invalid_argument, and a zero denominator throws
 * domain_error. Ratios work on raw counts in 128 bits, where the common scale cancels out.
 */
#include "Money.h"

#include <cmath>
#include <limits>

namespace rendo {

namespace {

[[noreturn]] void Overflow(const char* what) { throw MoneyOverflow(std::string("金額が範囲を超えました: ") + what); }

}  // namespace

Money Money::FromUnits(int64_t units) {
    int64_t raw = 0;
    // For example, 12 yen gives raw 120000.
    if (__builtin_mul_overflow(units, kScale, &raw)) Overflow("FromUnits");
    return Money(raw);
}

Money Money::FromReal(double value) {
    const double scaled = std::nearbyint(value * static_cast<double>(kScale));  // default mode: ties to even
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        Overflow("FromReal");
    return Money(static_cast<int64_t>(scaled));
}

Money Money::Parse(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    // A sign is accepted only as the first character.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    __int128 raw = 0;
    int decimals = -1;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Only the first point starts the decimals. A second point fails the digit check below.
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A fifth decimal throws, so "1.23456" is rejected.
        if (c < '0' || c > '9' || decimals == 4) throw std::invalid_argument("金額の形式が不正です: " + text);
        raw = raw * 10 + (c - '0');
        digits = true;
        if (decimals >= 0) ++decimals;
        // Capping the digits keeps the 128-bit value small enough for the scaling below; the final
        // range check follows later.
        if (raw > (static_cast<__int128>(1) << 64)) Overflow("Parse");
    }
    // "", "-" and "." throw, while "5." gives 5 yen.
    if (!digits) throw std::invalid_argument("金額の形式が不正です: " + text);
    // Pads to four decimals: "-1234.5" reads as 12345, is multiplied three times by 10 to
    // 12345000, and is then negated.
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d) raw *= 10;
    if (negative) raw = -raw;
    // The range is checked after negation, so the minimum value parses too.
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min()) Overflow("Parse");
    return Money(static_cast<int64_t>(raw));
}

std::string Money::ToString() const {
    const bool negative = raw_ < 0;
    // Work on the unsigned magnitude so that the most negative value prints too.
    const uint64_t magnitude = negative ? ~static_cast<uint64_t>(raw_) + 1 : static_cast<uint64_t>(raw_);
    std::string fraction = std::to_string(magnitude % kScale);
    // Raw 5 gives fraction "0005", so the text is "0.0005".
    fraction.insert(0, 4 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / kScale) + "." + fraction;
}

Money& Money::operator+=(Money other) {
    if (__builtin_add_overflow(raw_, other.raw_, &raw_)) Overflow("加算");
    return *this;
}

Money& Money::operator-=(Money other) {
    if (__builtin_sub_overflow(raw_, other.raw_, &raw_)) Overflow("減算");
    return *this;
}

Money Money::operator-() const {
    // The minimum has no positive counterpart.
    if (raw_ == std::numeric_limits<int64_t>::min()) Overflow("符号反転");
    return Money(-raw_);
}

namespace {

// Tenths of a percent: numerator × 1000 / denominator, rounded half away from zero, exactly.
__int128 RatioTenths(Money numerator, Money denominator) {
    if (denominator.IsZero()) throw std::domain_error("RoundRatio: 分母が0です");
    __int128 n = static_cast<__int128>(numerator.Raw()) * 1000;
    __int128 d = denominator.Raw();
    const bool negative = (n < 0) != (d < 0);
    if (n < 0) n = -n;
    if (d < 0) d = -d;
    // (2n + d) / (2d) is the quotient rounded half up on the magnitudes, which is half away from
    // zero once the sign is restored: n 1000 and d 16 give 2016 / 32 = 63, not 62.
    const __int128 q = (2 * n + d) / (2 * d);
    return negative ? -q : q;
}

// A tenth of a percent is 1000 raw units of money.
constexpr int64_t kRawPerTenth = Money::kScale / 10;

}  // namespace

Money RoundRatio(Money numerator, Money denominator) {
    // 123 tenths gives raw 123000, which is Money 12.3.
    const __int128 raw = RatioTenths(numerator, denominator) * kRawPerTenth;
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min()) Overflow("RoundRatio");
    return Money::FromRaw(static_cast<int64_t>(raw));
}

Money LimitedRatio(Money numerator, Money denominator) {
    const __int128 tenths = RatioTenths(numerator, denominator);
    // 99990 tenths is 9999.0 percent, and -9990 tenths is -999.0 percent.
    if (tenths > 99990) return Money::FromRaw(99990 * kRawPerTenth);
    if (tenths < -9990) return Money::FromRaw(-9990 * kRawPerTenth);
    return Money::FromRaw(static_cast<int64_t>(tenths) * kRawPerTenth);
}

}  // namespace rendo
