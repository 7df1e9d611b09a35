#pragma once
#include <string>
#include <vector>

#include "ExportFigures.h"
#include "PeriodRange.h"
#include "TBalance.h"

namespace rendo {

//! One thing the check found: an error keeps the file from being right, a warning asks for a look.
struct TBooksFinding {
    enum class Level { Warning, Error } level = Level::Error;
    std::string text;
};

//! Everything the check found, in the order of the report: names, periods, the balance sheet, natures.
struct TBooksCheck {
    std::vector<TBooksFinding> findings;
    bool HasErrors() const;
    //! 0 clean, 1 warnings only, 2 errors.
    int ExitNumber() const;
};

//! Checks what an export of `range` would file, from the engine's tables after the range was
//! calculated: every account and sub-account without a name or with a control character in its
//! name; every period of the range whose debits and credits differ; the balance-sheet identity at
//! the end of the range with the year's profit; asset accounts (direction 1) below zero and
//! credit-natured accounts (direction 3) with a debit balance, sub-accounts included.
TBooksCheck CheckBooks(const TBalanceTable& balances, const TSortTable& sortKeys, TPeriodRange range);

//! The readable report: one line a finding, then a summary line.
std::string BooksCheckReport(const TBooksCheck& check);

}  // namespace rendo
