#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SampleCompany.h"

namespace rendo {

//! How one kind of business transaction is booked: a debit and a credit account (a user code,
//! or "@name" for a random account of a pool), the range of its amount in yen, whether its
//! profit-and-loss line carries consumption tax, and how often it happens relative to the others.
//! A settlement (`settle`) pays or collects what is owed: its range is a percentage of the
//! balance of the sub-account it draws down, and it never takes more than that balance.
struct TPostingRule {
    TPostingRule(std::string debitCode, std::string creditCode, int64_t min, int64_t max, int tax, int w,
                 std::string text, int category = 0, std::string withheld = {})
        : debit(std::move(debitCode)), credit(std::move(creditCode)), minYen(min), maxYen(max), taxOn(tax), weight(w),
          tekiyou(std::move(text)), jigyou(category), withhold(std::move(withheld))
    {
    }

    std::string debit, credit;
    int64_t minYen = 1000, maxYen = 100000;
    int taxOn = 0;  // 0 none; 1 tax on a sale (or its deduction); 2 tax on a purchase or expense
    int weight = 1;
    std::string tekiyou;
    int jigyou = 0;        // medical: the business category of the facility that books it (0 any)
    std::string withhold;  // a credit account that keeps a tenth of the amount (tax withheld from pay)
    int taxRate = 10;      // percent: 10 standard, 8 for reduced-rate goods
    bool settle = false;
};

//! A settlement rule: `minPercent`..`maxPercent` of what the drawn-down sub-account holds.
TPostingRule Settlement(std::string debit, std::string credit, int minPercent, int maxPercent, int weight,
                        std::string text);
//! The same rule at the reduced consumption-tax rate.
TPostingRule Reduced(TPostingRule rule);

//! Depreciation booked in every adjustment period: a quarter of `percentPerYear` of the cost of
//! `assets`, never beyond what is left of that cost.
struct TDepreciation {
    std::string expense, accumulated;
    std::vector<std::string> assets;
    int percentPerYear = 10;
};

//! The closing entries of a chart (an empty code: the chart books none of that kind).
struct TClosing {
    // Allowance for bad debts by reversal: last year's is written back, the new one is
    // `allowancePerMille` of the receivables.
    std::string allowance, allowanceExpense, allowanceReversal;
    std::vector<std::string> receivables;
    int allowancePerMille = 10;
    // Stock: the opening stock goes to cost, the counted closing stock comes back from it.
    std::string stock, openingStock, closingStock, purchases;
    // Income tax on the year's profit (at least the flat per-capita levy).
    std::string taxExpense, taxPayable;
};

//! An amount of the company's first balance sheet (a user code and a range in yen).
struct TFoundingAmount {
    std::string usercode;
    int64_t minYen = 0, maxYen = 0;
};

//! A chart of accounts with the rules its sample journal follows.
struct TSampleChart {
    std::vector<TSampleAccount> accounts;
    std::vector<TSampleSubAccount> subAccounts;
    // Ordinary business of every month. The first rule is a sale on credit: the last lines
    // of a year with an exact number of lines are made of it.
    std::vector<TPostingRule> monthly;
    std::vector<TPostingRule> adjustments;  // bookings of the adjustment periods
    std::vector<TDepreciation> depreciation;
    TClosing closing;
    std::vector<std::pair<std::string, std::vector<std::string>>> pools;  // "@name" -> user codes
    std::vector<std::string> blankAllowed;  // user codes that also take lines without a sub-account
    std::map<int, std::string> fixedAccounts;

    std::vector<std::string> cash;     // cash first, the main bank account last: never below zero
    std::string funding;               // what tops up a bank (or cash) that runs low
    std::string fundingText;
    std::string retained;              // where a year's profit is carried at the turn of the year
    std::string ownerDrawings, ownerContributions;  // individuals: closed into `retained`
    // The first balance sheet; the main bank account (its first sub-account) takes what
    // balances it, and the first credit-side amount grows when that would leave the bank short.
    std::vector<TFoundingAmount> founding;
};

//! Corporations: the general chart (with manufacturing accounts when `manufacturing`).
TSampleChart CorporateChart(bool manufacturing);
//! Individuals, by code type 1 general business, 2 real estate, 3 clinic, 4 agriculture.
TSampleChart IndividualChart(int codeType);
//! Medical corporations under the medical chart.
TSampleChart MedicalChart();

//! Grows a chart to `accountCount` accounts in use and about `subAccountCount` sub-accounts,
//! adding expense, receivable and payable accounts as a large company would have them.
void GrowChart(TSampleChart& chart, int accountCount, int subAccountCount);

//! The internal account code of a user code (internal and user codes differ on purpose).
std::string InternalCode(const std::string& usercode);

}  // namespace rendo
