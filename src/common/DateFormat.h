#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "ZeroDate.h"

namespace rendo {

//! A date in the Japanese era calendar.
struct TWarekiRec {
    std::string name;  // "平成"
    std::string sign;  // "H"
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
};

//! The date in the era of the era table that it falls in; before the oldest era it keeps that era,
//! and on or before day zero it has no era and keeps the Western year.
TWarekiRec ToWareki(const std::chrono::year_month_day& date);

//! "start ～ end", each date as "H 29/04/01" with era display on or "2017/04/01" with it off.
std::string FormatPeriodText(const std::chrono::year_month_day& start, const std::chrono::year_month_day& end);

//! A date with slashes in one of the known patterns ("yyyy/mm/dd", "yy/m/d", ...). Prefix kind:
//! 0 none (result trimmed), 1 era name, 2 era sign, 3 era sign with every space removed.
std::string FormatSlashDate(std::string_view pattern, int prefixKind, const std::chrono::year_month_day& date);

//! A date with 年, 月 and 日 in one of the known patterns ("yyyy年m月d日", ...). Prefix kind:
//! 0 none (result trimmed), 2 era sign, any other the era name.
std::string FormatKanjiDate(std::string_view pattern, int prefixKind, const std::chrono::year_month_day& date);

//! General date formatting of a picture such as "yyyy/mm/dd" or "gge年m月d日": y, m, d, g (era),
//! e (era year), quoted literals, other characters as they are. Times of day are all zero.
std::string FormatDateTime(std::string_view picture, const std::chrono::year_month_day& date);

}  // namespace rendo
