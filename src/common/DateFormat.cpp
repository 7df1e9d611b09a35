/*
 * Turns dates into Japanese era text or Western text. FormatSlashDate and FormatKanjiDate share
 * FormatDate, which looks the pattern up in an era table when WarekiDisplay() is on and in a
 * Western table otherwise. A Western pattern found in neither table goes to FormatDateTime, a
 * general picture interpreter. ToWareki places a date in the era table from Gengo, so the era
 * table and the display switch are shared state read on every call.
 */
#include "DateFormat.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "Gengo.h"

namespace rendo {
namespace {

using namespace std::chrono;

// Formats printf-style into a 256-byte buffer: longer output is cut to 255 bytes, and an encoding
// error gives empty text.
__attribute__((format(printf, 1, 2))) std::string Fmt(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return {};
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

int YearOf(const year_month_day& d) { return static_cast<int>(d.year()); }
int MonthOf(const year_month_day& d) { return static_cast<int>(static_cast<unsigned>(d.month())); }
int DayOf(const year_month_day& d) { return static_cast<int>(static_cast<unsigned>(d.day())); }

// The values a pattern is filled with: prefix, era year, month and day in era form; four-digit and
// two-digit Western year in Western form.
struct Parts {
    std::string P;
    int Y = 0, M = 0, D = 0;
    // S is W % 100: 2005 gives 5, which %.2d prints as "05" and %2d as " 5".
    int W = 0, S = 0;
};

using Render = std::string (*)(const Parts&);

struct Entry {
    std::initializer_list<std::string_view> patterns;
    Render render;
};

// %.2d pads with zeros and %2d with a blank. With sign "H", year 1 and 1 April, "yyyy/m/d" gives
// "H  1/ 4/ 1" and "yy2/mm/dd" gives "H01/04/01".
const Entry kSlashEra[] = {
    {{"yyyy/mm/dd", "yy/mm/dd"}, [](const Parts& p) { return Fmt("%s %.2d/%.2d/%.2d", p.P.c_str(), p.Y, p.M, p.D); }},
    {{"yyyy/mm", "yy/mm"}, [](const Parts& p) { return Fmt("%s %.2d/%.2d", p.P.c_str(), p.Y, p.M); }},
    {{"yyyy", "yy"}, [](const Parts& p) { return Fmt("%s %.2d", p.P.c_str(), p.Y); }},
    {{"yyyy/m/d", "yy/m/d", "y/m/d"}, [](const Parts& p) { return Fmt("%s %2d/%2d/%2d", p.P.c_str(), p.Y, p.M, p.D); }},
    {{"yyyy/m", "yy/m", "y/m"}, [](const Parts& p) { return Fmt("%s %2d/%2d", p.P.c_str(), p.Y, p.M); }},
    {{"y"}, [](const Parts& p) { return Fmt("%s %2d", p.P.c_str(), p.Y); }},
    {{"yy2/mm/dd"}, [](const Parts& p) { return Fmt("%s%.2d/%.2d/%.2d", p.P.c_str(), p.Y, p.M, p.D); }},
};

// "y/m" sits beside "yy/m" here; the accounting product only knew a mistyped "y/m/", kept as well.
const Entry kSlashWestern[] = {
    {{"yyyy/m/d"}, [](const Parts& p) { return Fmt("%4d/%2d/%2d", p.W, p.M, p.D); }},
    {{"yy/m/d", "y/m/d"}, [](const Parts& p) { return Fmt("%2d/%2d/%2d", p.S, p.M, p.D); }},
    {{"yyyy/m"}, [](const Parts& p) { return Fmt("%4d/%2d", p.W, p.M); }},
    {{"yy/m", "y/m", "y/m/"}, [](const Parts& p) { return Fmt("%2d/%2d", p.S, p.M); }},
};

// Unlike the slash table, "y" here adds 年, and the spaced forms print month and day with no
// padding.
const Entry kKanjiEra[] = {
    {{"yyyy年mm月dd日", "yy年mm月dd日"},
     [](const Parts& p) { return Fmt("%s %.2d年%.2d月%.2d日", p.P.c_str(), p.Y, p.M, p.D); }},
    {{"yyyy年mm月", "yy年mm月"}, [](const Parts& p) { return Fmt("%s %.2d年%.2d月", p.P.c_str(), p.Y, p.M); }},
    {{"yyyy年", "yy年"}, [](const Parts& p) { return Fmt("%s %.2d年", p.P.c_str(), p.Y); }},
    {{"yyyy年m月d日", "yy年m月d日", "y年m月d日"},
     [](const Parts& p) { return Fmt("%s %2d年%2d月%2d日", p.P.c_str(), p.Y, p.M, p.D); }},
    {{"yyyy年m月", "yy年m月", "y年m月"}, [](const Parts& p) { return Fmt("%s %2d年%2d月", p.P.c_str(), p.Y, p.M); }},
    {{"y"}, [](const Parts& p) { return Fmt("%s %2d年", p.P.c_str(), p.Y); }},
    {{"yyyy年 m月 d日", "yy年 m月 d日", "y年 m月 d日"},
     [](const Parts& p) { return Fmt("%s %2d年 %d月 %d日", p.P.c_str(), p.Y, p.M, p.D); }},
    {{"yyyy年 m月", "yy年 m月", "y年 m月"}, [](const Parts& p) { return Fmt("%s %2d年 %d月", p.P.c_str(), p.Y, p.M); }},
};

// Two-digit years are zero-padded in the 年月-only and spaced forms but blank-padded in "yy年m月d日",
// so 2005 April 1 gives " 5年 4月 1日".
const Entry kKanjiWestern[] = {
    {{"yyyy年m月d日"}, [](const Parts& p) { return Fmt("%4d年%2d月%2d日", p.W, p.M, p.D); }},
    {{"yy年m月d日", "y年m月d日"}, [](const Parts& p) { return Fmt("%2d年%2d月%2d日", p.S, p.M, p.D); }},
    {{"yyyy年m月"}, [](const Parts& p) { return Fmt("%4d年%2d月", p.W, p.M); }},
    {{"yy年m月", "y年m月"}, [](const Parts& p) { return Fmt("%.2d年%2d月", p.S, p.M); }},
    {{"yyyy年 m月 d日"}, [](const Parts& p) { return Fmt("%4d年 %d月 %d日", p.W, p.M, p.D); }},
    {{"yyyy年 m月"}, [](const Parts& p) { return Fmt("%4d年 %d月", p.W, p.M); }},
    {{"yy年 m月 d日", "y年 m月 d日"}, [](const Parts& p) { return Fmt("%.2d年 %d月 %d日", p.S, p.M, p.D); }},
    {{"yy年 m月", "y年 m月"}, [](const Parts& p) { return Fmt("%.2d年 %d月", p.S, p.M); }},
};

template <size_t N>
Render Find(const Entry (&table)[N], std::string_view pattern) {
    for (const Entry& e : table)
        for (std::string_view p : e.patterns)
            if (p == pattern) return e.render;
    return nullptr;
}

// Strips every byte up to the space character from both ends. With prefix kind 0 this drops the
// blank after the empty prefix and a leading pad, so " 29/ 4/ 1" becomes "29/ 4/ 1".
std::string TrimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// Drops ASCII spaces and the ideographic space U+3000 anywhere in the text, so "H  1/ 4/ 1"
// becomes "H1/4/1".
std::string RemoveSpaces(const std::string& s) {
    static const std::string kWide = "\u3000";
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
        } else if (s.compare(i, kWide.size(), kWide) == 0) {
            i += kWide.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Kind 3 gives the sign only for slash dates; with 年月日 dates it falls through to the name, as
// every kind other than 0 and 2 does.
std::string EraPrefix(const TWarekiRec& w, int kind, bool slash) {
    if (kind == 0) return {};
    if (kind == 2 || (slash && kind == 3)) return w.sign;
    return w.name;
}

// One scheme for both routines: era table, Western table, then the general formatting.
template <size_t E, size_t W>
std::string FormatDate(const Entry (&eraTable)[E], const Entry (&westernTable)[W], std::string_view pattern,
                       int prefixKind, const year_month_day& date, bool slash) {
    // A date that is not valid, such as 2017/02/30, ignores the pattern and the era switch and
    // prints its stored numbers in plain four-two-two form.
    if (!date.ok()) {
        return slash ? Fmt("%.4d/%.2d/%.2d", YearOf(date), MonthOf(date), DayOf(date))
                     : Fmt("%.4d年%.2d月%.2d日", YearOf(date), MonthOf(date), DayOf(date));
    }
    Parts parts;
    parts.M = MonthOf(date);
    parts.D = DayOf(date);
    if (WarekiDisplay()) {
        TWarekiRec w = ToWareki(date);
        parts.P = EraPrefix(w, prefixKind, slash);
        parts.Y = w.year;
        // In era form an unknown pattern gives empty text, with no fallback to FormatDateTime.
        Render render = Find(eraTable, pattern);
        if (!render) return {};
        std::string out = render(parts);
        if (prefixKind == 0) return TrimBlanks(out);
        // Only slash dates remove spaces for kind 3; a 年月日 date with kind 3 keeps its era name and
        // blanks.
        if (slash && prefixKind == 3) return RemoveSpaces(out);
        return out;
    }
    parts.W = YearOf(date);
    parts.S = parts.W % 100;
    // The Western tables hold no "yyyy/mm/dd", so that pattern is rendered by FormatDateTime, for
    // example as "2017/04/01".
    if (Render render = Find(westernTable, pattern)) return render(parts);
    // FormatDateTime would copy the "2" as a literal and print "172/04/01" for 2017, so the slash
    // form maps the pattern to "yy/mm/dd".
    if (slash && pattern == "yy2/mm/dd") return FormatDateTime("yy/mm/dd", date);
    return FormatDateTime(pattern, date);
}

// Takes the length of the first UTF-8 character from its lead byte, so a single "g" gives the
// first character of the era name.
std::string FirstChar(const std::string& s) {
    if (s.empty()) return {};
    auto c = static_cast<unsigned char>(s[0]);
    size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return s.substr(0, n);
}

}  // namespace

// Walks the era table newest first and takes each era in turn until one starts on or before the
// date; a date before every start keeps the oldest era. Example with 平成 at offset 1989: 2019/04/30
// is before 令和's start, so it lands in 平成 as year 2019 - 1989 + 1 = 31.
TWarekiRec ToWareki(const year_month_day& date) {
    TWarekiRec w;
    const int year = YearOf(date);
    bool taken = false;
    if (date > kZeroDate) {
        for (const TGengoRec& era : GengoTable()) {
            // An entry with an empty name ends the table. When the first entry has an empty name,
            // or the date is not after day zero, the result has no era and keeps the Western year.
            if (era.GNAME.empty()) break;
            w.name = era.GNAME;
            w.sign = era.GSIGN;
            w.year = static_cast<int16_t>(year - era.YEAROFFSET + 1);
            taken = true;
            if (era.STARTDATE <= date) break;
        }
    }
    if (!taken) w.year = static_cast<int16_t>(year);
    w.month = static_cast<int16_t>(MonthOf(date));
    w.day = static_cast<int16_t>(DayOf(date));
    return w;
}

std::string FormatPeriodText(const year_month_day& start, const year_month_day& end) {
    auto one = [](const year_month_day& d) {
        if (WarekiDisplay()) {
            TWarekiRec w = ToWareki(d);
            return Fmt("%s %.2d/%.2d/%.2d", w.sign.c_str(), w.year, w.month, w.day);
        }
        return Fmt("%.4d/%.2d/%.2d", YearOf(d), MonthOf(d), DayOf(d));
    };
    return one(start) + " ～ " + one(end);
}

// The slash flag also decides the sign prefix and space removal of kind 3, the invalid-date form
// and the "yy2/mm/dd" mapping.
std::string FormatSlashDate(std::string_view pattern, int prefixKind, const year_month_day& date) {
    return FormatDate(kSlashEra, kSlashWestern, pattern, prefixKind, date, true);
}

std::string FormatKanjiDate(std::string_view pattern, int prefixKind, const year_month_day& date) {
    return FormatDate(kKanjiEra, kKanjiWestern, pattern, prefixKind, date, false);
}

// Walks the picture from left to right. Quoted text is copied without its quotes; otherwise a run
// of one letter, in either case, is measured and replaced by what that letter and run length give,
// and anything else is copied as it stands. Example for 2017/04/01 with the built-in era table:
// "gge年m月d日" gives "平成29年4月1日".
std::string FormatDateTime(std::string_view picture, const year_month_day& date) {
    static const char* const kShortDay[] = {"日", "月", "火", "水", "木", "金", "土"};
    const int y = YearOf(date), m = MonthOf(date), d = DayOf(date);
    std::string out;
    size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '"' || c == '\'') {
            size_t close = picture.find(c, i + 1);
            // A quote with no closing partner copies the rest of the picture.
            if (close == std::string_view::npos) close = picture.size();
            out.append(picture.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        size_t count = 1;
        while (i + count < picture.size() && (picture[i + count] | 0x20) == lower) ++count;
        switch (lower) {
            case 'y':
                out += count <= 2 ? Fmt("%.2d", y % 100) : Fmt("%.4d", y);
                break;
            case 'm':
                // The letter m is always the month, never minutes; three or more give "4月".
                out += count == 1 ? Fmt("%d", m) : count == 2 ? Fmt("%.2d", m) : Fmt("%d月", m);
                break;
            case 'd':
                if (count == 1) {
                    out += Fmt("%d", d);
                } else if (count == 2) {
                    out += Fmt("%.2d", d);
                } else if (count <= 4) {
                    // c_encoding counts from Sunday as 0, matching kShortDay, so for 2017/04/01
                    // ddd gives "土" and dddd gives "土曜日".
                    std::string name = kShortDay[weekday{sys_days{date}}.c_encoding()];
                    out += count == 3 ? name : name + "曜日";
                } else if (count == 5) {
                    out += FormatDateTime("yyyy/mm/dd", date);
                } else {
                    out += FormatDateTime("yyyy年m月d日", date);
                }
                break;
            case 'c':
                out += FormatDateTime("yyyy/mm/dd", date);
                break;
            case 'g': {
                TWarekiRec w = ToWareki(date);
                out += count == 1 ? FirstChar(w.name) : w.name;
                break;
            }
            case 'e': {
                TWarekiRec w = ToWareki(date);
                out += count == 1 ? Fmt("%d", w.year) : Fmt("%.2d", w.year);
                break;
            }
            case 'h':
            case 'n':
            case 's':
                // No time of day is held, so hours, minutes (n) and seconds print as zeros.
                out += count == 1 ? "0" : "00";
                break;
            case 'z':
                out += count < 3 ? "0" : "000";
                break;
            default:
                out.append(picture.substr(i, count));
                break;
        }
        i += count;
    }
    return out;
}

}  // namespace rendo
