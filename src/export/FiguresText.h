#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ExportFigures.h"
#include "TerminalText.h"

namespace rendo {

enum class TFiguresFormat { Text, Csv, Json };

//! What the table and the review say, once, when the books hold no previous year.
inline constexpr const char* kNoPriorYear = "前期同期: 前期の記録がありません";

//! The figures as people read them: a table of code, name and balance with the sub-accounts
//! indented under their account; CSV in UTF-8 with a byte order mark (so that a spreadsheet opens
//! it right: one line an account or sub-account); or JSON. Balances are whole yen as in the file.
//! The table shows texts as ShownInTerminal does; a CSV text cell that a spreadsheet would take
//! for a formula starts with an apostrophe.
//! With `prior`, every row ends with last year's balance at the same period end (前期同期), the
//! change (増減) and the change in percent with one decimal (増減率, where last year's figure is not
//! zero and the sign stayed); empty cells (null in JSON) where there is none. When the books hold no
//! previous year the table says so in a last line and the JSON in "priorYearOnRecord".
std::string FormatFigures(const std::vector<TAccountFigure>& figures, TFiguresFormat format,
                          const TPriorYear* prior = nullptr);

//! The change of `now` against last year's `before` in percent with one decimal (RoundRatio), where
//! a rate says something: last year's figure is not zero and the sign stayed.
std::optional<Money> ChangePercent(Money now, Money before);

//! A percentage with one decimal as "12.3" or "-0.5".
std::string RateText(Money percent);

//! `text` as one CSV cell: quoted where it must be, and a text a spreadsheet would take for a
//! formula made text with an apostrophe.
std::string CsvField(const std::string& text);

//! `text` as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace rendo
