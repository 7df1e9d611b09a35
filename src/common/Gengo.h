#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rendo {

//! One Japanese era: the era year is the Western year minus YEAROFFSET plus 1 from STARTDATE on.
struct TGengoRec {
    std::string GNAME;  // "令和"
    std::string GSIGN;  // "R"
    std::chrono::year_month_day STARTDATE;
    int32_t YEAROFFSET = 0;
};

//! Newest era first.
using TGengoArray = std::vector<TGengoRec>;

//! The table used when the system database has none: 令和 back to 明治.
TGengoArray BuiltInGengoTable();

//! The process-wide era table of the date routines (the built-in one until replaced).
const TGengoArray& GengoTable();
//! Replaces the era table, newest era first; an empty table puts the built-in one back.
void SetGengoTable(TGengoArray table);

//! The operator's switch between era dates and Western dates in the date routines (off at start).
bool WarekiDisplay();
void SetWarekiDisplay(bool on);

}  // namespace rendo
