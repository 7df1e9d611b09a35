#pragma once
#include <chrono>

namespace rendo {

//! The platform's day zero (1899-12-30): the "zero" date of a date column that was never filled.
//! Dates on or before it have no era.
inline constexpr std::chrono::year_month_day kZeroDate{std::chrono::year{1899}, std::chrono::month{12},
                                                       std::chrono::day{30}};

inline bool IsZeroDate(const std::chrono::year_month_day& d) { return d == kZeroDate; }

}  // namespace rendo
