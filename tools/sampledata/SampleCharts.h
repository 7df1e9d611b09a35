#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SampleCompany.h"

namespace rendo {

//! How one kind of business transaction is booked: a debit and a credit account (a user code,
//! or "@name" for a random account of a pool), the range of its amount in yen, whether one side
//! carries consumption tax, and how often it happens relative to the others.
struct TPostingRule {
    TPostingRule(std::string debitCode, std::string creditCode, int64_t min, int64_t max, int tax, int w,
                 std::string text, int category = 0, std::string withheld = {})
        : debit(std::move(debitCode)), credit(std::move(creditCode)), minYen(min), maxYen(max), taxOn(tax), weight(w),
          tekiyou(std::move(text)), jigyou(category), withhold(std::move(withheld))
    {
    }

    std::string debit, credit;
    int64_t minYen = 1000, maxYen = 100000;
    int taxOn = 0;  // 0 none; 1 the credit line is a taxed sale; 2 the debit line is a taxed purchase
    int weight = 1;
    std::string tekiyou;
    int jigyou = 0;        // medical: the business category of the facility that books it (0 any)
    std::string withhold;  // a credit account that keeps a tenth of the amount (tax withheld from pay)
};

//! A chart of accounts with the rules its sample journal follows.
struct TSampleChart {
    std::vector<TSampleAccount> accounts;
    std::vector<TSampleSubAccount> subAccounts;
    std::vector<TPostingRule> monthly;      // ordinary business of every month
    std::vector<TPostingRule> adjustments;  // bookings of the adjustment periods
    std::vector<std::pair<std::string, std::vector<std::string>>> pools;  // "@name" -> user codes
    std::vector<std::string> blankAllowed;  // user codes that also take lines without a sub-account
    std::map<int, std::string> fixedAccounts;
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
