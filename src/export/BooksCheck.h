#pragma once
#include <string>
#include <vector>

#include "ExportFigures.h"
#include "PeriodRange.h"
#include "TBalance.h"

namespace rendo {

//! One thing the check found: an error keeps the file from being right, a warning asks for a look.
//! What it is about is kept whole, so that a window can point at the row and say it in Japanese.
struct TBooksFinding {
    enum class Level { Warning, Error } level = Level::Error;
    enum class Kind {
        NoName,             // an account or sub-account without a name
        ControlCharacter,   // a name the file cannot carry
        PeriodUnbalanced,   // `period`: `debits` against `credits`, `amount` the difference
        SheetUnbalanced,    // end of `period`: assets (`debits`) against liabilities and net assets
                            // (`credits`) with `profit`, `amount` the difference
        BelowZero,          // an asset account's balance `amount`
        DebitOnCreditSide,  // a credit-natured account's balance `amount` on the debit side
        SignChanged,        // `amount` against last year's `prior`
        GrewByFactor,       // `amount` more than `factor` times last year's `prior`
        ShrankByFactor,     // `amount` less than 1/`factor` of last year's `prior`
    } kind = Kind::NoName;
    std::string account;      // USERCODE; empty for a finding about the whole books
    std::string accountName;  // trimmed
    std::string sub;          // sub-account code; empty for a finding about an account
    std::string subName;      // trimmed
    int period = 0;           // 1-16
    Money amount;
    Money prior;
    int factor = 0;
    Money debits, credits, profit;
};

//! The finding in English, as rendo-export's --check prints it (without the level).
std::string FindingText(const TBooksFinding& finding);

//! The finding in Japanese, for people whatever the locale: amounts as YenTextJa writes them and
//! names as ShownInTerminal shows them (without the level).
std::string FindingTextJa(const TBooksFinding& finding);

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

//! How many times larger or smaller than last year a balance may grow before the check asks for a look.
inline constexpr int kDefaultChangeFactor = 10;

//! Warnings where an account's figure (as the file writes it) has the other sign than at the same
//! period end last year, or is more than `factor` times as large or less than 1/`factor` of it.
//! Nothing when the books hold no previous year, or where either figure is zero.
void CompareWithPriorYear(TBooksCheck& check, const std::vector<TAccountFigure>& figures, const TPriorYear& prior,
                          int factor);

//! The readable report in the user's language: one line a finding (in Japanese as the review window
//! shows it, or in English), then how many errors and warnings.
std::string BooksCheckReport(const TBooksCheck& check);

}  // namespace rendo
