#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SampleCharts.h"
#include "SampleCompany.h"

namespace rendo {

//! Where a balance is kept: account, sub-account (" " for none), branch and department.
struct TBookKey {
    std::string kcode, hcode = " ", scode, bcode;
    auto operator<=>(const TBookKey&) const = default;
};

//! The running balances of a sample data set, each held in its account's own direction, as the
//! generator needs them to book what a business would: collections only of what is owed, cash
//! that is topped up before it runs dry, closing entries from the year's figures.
class TSampleBooks {
public:
    explicit TSampleBooks(const std::vector<TSampleAccount>& accounts);

    void Open(const std::vector<TSampleAmounts>& rows);
    void Post(const TSampleEntry& entry);
    //! What a line adds to its account's balance (negative when it reduces it).
    int64_t Delta(const TSampleLine& line) const;

    int64_t Balance(const TBookKey& key) const;
    //! The sum over every sub-account, branch and department of an account (by user code).
    int64_t AccountBalance(const std::string& usercode) const;
    //! Revenue less expenses of the profit-and-loss accounts.
    int64_t Profit() const;
    const std::map<TBookKey, int64_t>& Balances() const { return balances_; }
    const TSampleAccount& Account(const std::string& usercode) const;
    const TSampleAccount& AccountOfKcode(const std::string& kcode) const;

    //! The turn of the year: the profit-and-loss accounts start again from zero and the year's
    //! profit (for individuals with the owner's drawings and contributions) goes to the chart's
    //! retained account at `scode`.
    void CarryForward(const TSampleChart& chart, const std::string& scode);

    //! The balance-sheet balances as opening-balance rows (zero balances left out).
    std::vector<TSampleAmounts> BalanceSheet() const;

private:
    std::map<std::string, const TSampleAccount*> byKcode_, byUsercode_;
    std::map<TBookKey, int64_t> balances_;
};

}  // namespace rendo
