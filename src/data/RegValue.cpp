/*
 * Converts settings-table values between stored text and typed values. ReadRegText parses text
 * into a TRegValue by type word, and FormatRegText turns a value back into text. The integer,
 * amount and short-date parsers and formatters underneath do the conversions. Amounts are integer
 * ten-thousandths, so converting between text and value never rounds. Reading never throws: bad
 * text gives 0, false or the zero date. Formatting with an unknown type word throws.
 */
#include "RegValue.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

#include "TextRoutines.h"

namespace rendo {

using namespace std::chrono;

namespace {

std::string TrimSpaces(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    // An all-space or empty string returns empty before find_last_not_of can be used.
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool ParseInteger(const std::string& text, int64_t& value) {
    std::string t = TrimSpaces(text);
    if (t.empty()) return false;
    size_t i = 0;
    bool negative = false;
    // Consumes one sign character; a lone sign is rejected by the next check.
    if (t[0] == '-' || t[0] == '+') negative = t[i++] == '-';
    if (i >= t.size()) return false;
    uint64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + static_cast<uint64_t>(t[i] - '0');
        // Checked after each digit, so the magnitude is rejected before it can wrap; the largest
        // accepted is the int64 maximum.
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    }
    value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

}  // namespace

TRegValue TRegValue::OfText(std::string text) {
    TRegValue v;
    v.Text = std::move(text);
    return v;
}

TRegValue TRegValue::OfBoolean(bool value) {
    TRegValue v;
    v.Boolean = value;
    return v;
}

TRegValue TRegValue::OfInteger(int64_t value) {
    TRegValue v;
    v.Integer = value;
    return v;
}

TRegValue TRegValue::OfAmount(int64_t tenThousandths) {
    TRegValue v;
    v.Amount = tenThousandths;
    return v;
}

TRegValue TRegValue::OfDate(year_month_day date) {
    TRegValue v;
    v.Date = date;
    return v;
}

int32_t TRegValue::AsInteger() const {
    // A value outside int32 range reads as 0 instead of being truncated.
    if (Integer > std::numeric_limits<int32_t>::max() || Integer < std::numeric_limits<int32_t>::min()) return 0;
    return static_cast<int32_t>(Integer);
}

std::string AmountText(int64_t tenThousandths) {
    bool negative = tenThousandths < 0;
    // Subtracting from 0 in unsigned arithmetic gives the magnitude even for the most negative
    // value.
    uint64_t mag = negative ? 0 - static_cast<uint64_t>(tenThousandths) : static_cast<uint64_t>(tenThousandths);
    std::string s = std::to_string(mag / 10000);
    std::string frac = std::to_string(mag % 10000);
    // Pads the fraction to four digits, then trims trailing zeros: 12345000 gives "1234" and
    // "5000" to "5", so "1234.5"; -5 gives "-0.0005".
    frac.insert(0, 4 - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    if (!frac.empty()) s += "." + frac;
    return negative ? "-" + s : s;
}

bool ParseAmount(const std::string& text, int64_t& tenThousandths) {
    std::string t = TrimSpaces(text);
    size_t dot = t.find('.');
    std::string whole = t.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : t.substr(dot + 1);
    // More than four decimals or a non-digit after the dot rejects the text.
    if (frac.size() > 4 || frac.find_first_not_of("0123456789") != std::string::npos) return false;
    bool negative = !whole.empty() && whole[0] == '-';
    int64_t w = 0;
    // A missing or sign-only whole part is allowed only with a fraction: "-.5" gives -5000.
    if (whole == "-" || whole == "+" || whole.empty()) {
        if (frac.empty()) return false;
    } else if (!ParseInteger(whole, w)) {
        return false;
    }
    // Pads the fraction to ten-thousandths: ".5" becomes "5000" and "" becomes "0000".
    frac.append(4 - frac.size(), '0');
    int64_t f = std::stoll(frac);
    if (w > std::numeric_limits<int64_t>::max() / 10000 || w < std::numeric_limits<int64_t>::min() / 10000) return false;
    // The sign comes from the text, so "-0.5" is still negative although the whole part parses as
    // 0.
    tenThousandths = w * 10000 + (negative ? -f : f);
    return true;
}

bool ParseShortDate(const std::string& text, year_month_day& date) {
    int y = 0, m = 0, d = 0;
    char end = 0;
    std::string t = TrimSpaces(text);
    // %c picks up any trailing character, making the count 4, so text after the day rejects the
    // date.
    if (std::sscanf(t.c_str(), "%d/%d/%d%c", &y, &m, &d, &end) != 3) return false;
    if (y < 1 || y > 9999) return false;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    // ok() rejects impossible days and months, including negatives turned into huge unsigned
    // values by the casts.
    if (!ymd.ok()) return false;
    date = ymd;
    return true;
}

std::string ShortDateText(year_month_day date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    return buf;
}

TRegValue ReadRegText(const std::string& typeWord, const std::string& stored) {
    // An empty stored text reads as one space, so it parses as 0, false or the zero date.
    const std::string text = stored.empty() ? " " : stored;
    TRegValue v;
    v.Text = text;
    if (typeWord == kRegText) return v;
    if (typeWord == kRegBoolean) {
        v.Boolean = UpperAscii(text) == "TRUE";
    } else if (typeWord == kRegDate) {
        // A date that fails to parse becomes the zero date, which FormatRegText writes back as
        // empty text.
        if (!ParseShortDate(text, v.Date)) v.Date = kZeroDate;
    } else if (typeWord == kRegInteger) {
        if (!ParseInteger(text, v.Integer)) v.Integer = 0;
    } else if (typeWord == kRegAmount) {
        if (!ParseAmount(text, v.Amount)) v.Amount = 0;
    } else {
        v.Text = "Data Type Error";
        v.TypeError = true;
    }
    return v;
}

std::string FormatRegText(const std::string& typeWord, const TRegValue& value) {
    if (typeWord == kRegText) return value.Text;
    if (typeWord == kRegBoolean) return value.Boolean ? "TRUE" : "FALSE";
    if (typeWord == kRegDate) return IsZeroDate(value.Date) ? std::string() : ShortDateText(value.Date);
    if (typeWord == kRegInteger) return std::to_string(value.Integer);
    if (typeWord == kRegAmount) return AmountText(value.Amount);
    throw std::invalid_argument("unknown settings type word: " + typeWord);
}

}  // namespace rendo
