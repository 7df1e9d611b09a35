/*
 * Keeps running balances per account, sub-account, branch and department, each held in its
 * account's own direction (dac 1 or 4 grows with a debit). Open seeds them from opening rows, Post
 * applies entries line by line through Delta, and the queries sum them. CarryForward closes the
 * profit-and-loss balances into the retained account, and BalanceSheet turns what remains into
 * opening rows for the next year.
 */
#include "SampleBooks.h"

#include <stdexcept>

namespace rendo {

namespace {

bool GrowsWithDebit(int dac) { return dac == 1 || dac == 4; }

}  // namespace

// The maps hold pointers into `accounts`, so that vector must outlive the books and stay
// unchanged. A duplicated code keeps the later account.
TSampleBooks::TSampleBooks(const std::vector<TSampleAccount>& accounts)
{
    for (const TSampleAccount& a : accounts) {
        byKcode_[a.kcode] = &a;
        byUsercode_[a.usercode] = &a;
    }
}

const TSampleAccount& TSampleBooks::Account(const std::string& usercode) const
{
    auto it = byUsercode_.find(usercode);
    if (it == byUsercode_.end())
        throw std::logic_error("sample books name an account the chart lacks: " + usercode);
    return *it->second;
}

const TSampleAccount& TSampleBooks::AccountOfKcode(const std::string& kcode) const
{
    auto it = byKcode_.find(kcode);
    if (it == byKcode_.end())
        throw std::logic_error("sample books name an account the chart lacks: " + kcode);
    return *it->second;
}

void TSampleBooks::Open(const std::vector<TSampleAmounts>& rows)
{
    // Only the first value of each row is read, and at() throws on a row with none. Rows with
    // equal keys add up.
    for (const TSampleAmounts& row : rows)
        balances_[{row.kcode, row.hcode, row.scode, row.bcode}] += row.values.at(0);
}

int64_t TSampleBooks::Delta(const TSampleLine& line) const
{
    const bool debit = line.side == 1;
    // Example: a debit of 500 on a dac 1 account gives +500; on a dac 2 account, -500.
    return debit == GrowsWithDebit(AccountOfKcode(line.kcode).dac) ? line.amount : -line.amount;
}

void TSampleBooks::Post(const TSampleEntry& entry)
{
    for (const TSampleLine& l : entry.lines)
        balances_[{l.kcode, l.hcode, l.scode, l.bcode}] += Delta(l);
}

int64_t TSampleBooks::Balance(const TBookKey& key) const
{
    auto it = balances_.find(key);
    return it == balances_.end() ? 0 : it->second;
}

int64_t TSampleBooks::AccountBalance(const std::string& usercode) const
{
    const std::string& kcode = Account(usercode).kcode;
    int64_t sum = 0;
    // Keys sort by kcode first and "" sorts lowest, so the scan starts at the account's first key
    // and stops at the next account.
    for (auto it = balances_.lower_bound({kcode, "", "", ""}); it != balances_.end() && it->first.kcode == kcode; ++it)
        sum += it->second;
    return sum;
}

int64_t TSampleBooks::Profit() const
{
    int64_t profit = 0;
    for (const auto& [key, balance] : balances_) {
        const TSampleAccount& a = AccountOfKcode(key.kcode);
        if (a.bspl == 'P')
            profit += GrowsWithDebit(a.dac) ? -balance : balance;
    }
    return profit;
}

void TSampleBooks::CarryForward(const TSampleChart& chart, const std::string& scode)
{
    int64_t carried = Profit();
    for (auto it = balances_.begin(); it != balances_.end();) {
        const TSampleAccount& a = AccountOfKcode(it->first.kcode);
        const bool owner = a.usercode == chart.ownerDrawings || a.usercode == chart.ownerContributions;
        if (owner)
            carried += a.usercode == chart.ownerContributions ? it->second : -it->second;
        if (owner || a.bspl == 'P')
            it = balances_.erase(it);
        else
            ++it;
    }
    // The whole carried amount lands under no sub-account and no department.
    balances_[{Account(chart.retained).kcode, " ", scode, ""}] += carried;
}

std::vector<TSampleAmounts> TSampleBooks::BalanceSheet() const
{
    std::vector<TSampleAmounts> rows;
    for (const auto& [key, balance] : balances_)
        if (balance != 0 && AccountOfKcode(key.kcode).bspl == 'B')
            rows.push_back({key.kcode, key.hcode, key.scode, key.bcode, {balance}});
    return rows;
}

}  // namespace rendo
