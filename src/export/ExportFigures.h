#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Money.h"
#include "TBalance.h"

namespace rendo {

//! A sub-account as the intermediate file holds it.
struct TSubFigure {
    std::string code;
    std::string name;  // trimmed; empty when the books give it no name
    Money balance;     // as written: contra accounts negated
};

//! An account as the intermediate file holds it, with its sub-accounts.
struct TAccountFigure {
    std::string code;  // USERCODE
    std::string name;  // trimmed; empty when the books give it no name
    int32_t taishaku = 0;
    std::string bspl;  // "B" or "P"; empty for figures read back from a file
    Money balance;     // as written: contra accounts negated
    std::vector<TSubFigure> subs;
};

//! The accounts of the DATA section in the order of the sort table, each with its sub-accounts.
//! Sub-accounts of a row before any account have no element to go to and are left out, as in the file.
std::vector<TAccountFigure> CollectFigures(const TBalanceTable& balances, const TSortTable& sortKeys);

//! Last year's balances at the end of the same period of the year, signed as the file signs this
//! year's, for setting the figures beside the year before.
struct TPriorYear {
    bool onRecord = false;  // false: the books hold no previous year (a first fiscal year)
    std::map<std::string, Money> accounts;                      // by account code
    std::map<std::pair<std::string, std::string>, Money> subs;  // by account and sub-account code
    //! None when the books hold no previous year or the account was not in it.
    std::optional<Money> Account(const std::string& code) const;
    std::optional<Money> Sub(const std::string& account, const std::string& sub) const;
};

//! From tables the prior-year load filled: each account's and sub-account's balance at the end of
//! period `endPeriod` (1-16) of the previous year, profit and loss from that year's start.
TPriorYear CollectPriorYear(const TBalanceTable& balances, const TSortTable& sortKeys, int endPeriod);

//! The balance as the importing product reads it: whole yen, rounded half away from zero, with a
//! leading minus when negative and no separators; empty text for a zero balance.
std::string ZandakaText(Money amount);

//! Whole yen as the file writes it, but "0" for nothing: for people, not for the importer.
std::string YenText(Money amount);

//! Whole yen as a Japanese reader expects them: thousands separated by commas and a negative
//! amount after a triangle, as the accounting product's own books show it ("△1,234"); "0" for nothing.
std::string YenTextJa(Money amount);

}  // namespace rendo
