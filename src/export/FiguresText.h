#pragma once
#include <string>
#include <vector>

#include "ExportFigures.h"

namespace rendo {

enum class TFiguresFormat { Text, Csv, Json };

//! The figures as people read them: a table of code, name and balance with the sub-accounts
//! indented under their account; CSV in UTF-8 with a byte order mark (so that a spreadsheet opens
//! it right: one line an account or sub-account); or JSON. Balances are whole yen as in the file.
std::string FormatFigures(const std::vector<TAccountFigure>& figures, TFiguresFormat format);

}  // namespace rendo
