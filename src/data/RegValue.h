#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "ZeroDate.h"

namespace rendo {

// Type words of the settings tables.
inline const char* const kRegText = "文字";
inline const char* const kRegBoolean = "論理";
inline const char* const kRegDate = "日付";
inline const char* const kRegInteger = "整数";
inline const char* const kRegAmount = "金額";

//! A value of the settings tables, stored as text beside a type word. Reading converts the stored
//! text by the caller's type word; a type word the tables do not know gives the text
//! "Data Type Error".
struct TRegValue {
    std::string Text;  // the text as stored (文字), or "Data Type Error"
    bool Boolean = false;
    int64_t Integer = 0;
    int64_t Amount = 0;  // ten-thousandths
    std::chrono::year_month_day Date = kZeroDate;
    bool TypeError = false;

    static TRegValue OfText(std::string text);
    static TRegValue OfBoolean(bool value);
    static TRegValue OfInteger(int64_t value);
    static TRegValue OfAmount(int64_t tenThousandths);
    static TRegValue OfDate(std::chrono::year_month_day date);

    int32_t AsInteger() const;
};

//! The value of a stored text read with a type word. An empty stored text reads as one space.
TRegValue ReadRegText(const std::string& typeWord, const std::string& stored);
//! The text to store for a value under a type word: "TRUE"/"FALSE", "yyyy/mm/dd" (empty for the
//! zero date), decimal integers, amounts as plain decimals. Throws std::invalid_argument for a
//! type word the tables do not know.
std::string FormatRegText(const std::string& typeWord, const TRegValue& value);

//! "1234.5" from 12345000 ten-thousandths: the amount with the decimals it needs.
std::string AmountText(int64_t tenThousandths);
//! Parses an amount with up to four decimals; false when it is not one.
bool ParseAmount(const std::string& text, int64_t& tenThousandths);
//! Parses a short date "yyyy/mm/dd" (month and day with one or two digits); false when it is not one.
bool ParseShortDate(const std::string& text, std::chrono::year_month_day& date);
//! "yyyy/mm/dd".
std::string ShortDateText(std::chrono::year_month_day date);

}  // namespace rendo
