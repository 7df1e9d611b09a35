// The sample books as an accountant reads them, worked out here from the opening balances, the
// previous years and the journal of every small sample data set, period end by period end.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "JournalGenerator.h"
#include "SampleDataSets.h"

namespace rendo::test {
namespace {

using TKey = std::tuple<std::string, std::string, std::string>;  // account, sub-account, branch

// Amounts are held in ten-thousandths of a yen; dividing by this gives whole yen, as the tax check
// does.
constexpr int64_t kYen = 10000;

// Account kinds 1 and 4 grow with debits; every other kind grows with credits.
bool DebitNormal(int dac) { return dac == 1 || dac == 4; }

// Holds pointers into the company's account list, so the company must outlive it; kcodeOf maps
// user codes to internal codes.
struct TAccounts {
    std::map<std::string, const TSampleAccount*> byKcode;
    std::map<std::string, std::string> kcodeOf;

    explicit TAccounts(const TSampleCompany& c) {
        for (const TSampleAccount& a : c.accounts) {
            byKcode[a.kcode] = &a;
            kcodeOf[a.usercode] = a.kcode;
        }
    }
    // at throws on an unknown kcode, so a line on an account missing from the chart fails the
    // test.
    const TSampleAccount& operator[](const std::string& kcode) const { return *byKcode.at(kcode); }
    //! Debit balances count plus, credit balances minus: a trial balance sums to zero.
    int64_t Signed(const std::string& kcode, int64_t balance) const {
        return DebitNormal((*this)[kcode].dac) ? balance : -balance;
    }
};

//! Assets less liabilities and the net assets other than retained earnings: the retained
//! earnings that the balance sheet implies (the year's profit included).
int64_t ImpliedRetained(const TAccounts& accounts, const std::map<TKey, int64_t>& balances,
                        const std::string& retained) {
    // Example: assets of 900 and a liability of 300 sign to 900 and -300, implying 600 of retained
    // earnings.
    int64_t implied = 0;
    for (const auto& [key, balance] : balances) {
        const TSampleAccount& a = accounts[std::get<0>(key)];
        if (a.bspl == 'B' && a.kcode != retained) implied += accounts.Signed(a.kcode, balance);
    }
    return implied;
}

// Balances here are kept in each account's normal direction, so Signed turns them into debit-plus
// values before summing.
void CheckPeriodEnd(const TSampleDataSet& set, const TAccounts& accounts, const std::map<TKey, int64_t>& balances,
                    int period) {
    SCOPED_TRACE(set.company.shougou + " period " + std::to_string(period));
    const std::string retained = accounts.kcodeOf.at(set.chart.retained);
    int64_t trial = 0, assets = 0, claims = 0, profit = 0;
    // Balance-sheet rows are split by comparing the group code as a string: groupM2 below "2000"
    // counts as assets, the rest as claims.
    for (const auto& [key, balance] : balances) {
        const TSampleAccount& a = accounts[std::get<0>(key)];
        trial += accounts.Signed(a.kcode, balance);
        // A revenue balance of 500 signs to -500 and adds 500 to profit; an expense signs plus and
        // reduces it.
        if (a.bspl == 'P')
            profit -= accounts.Signed(a.kcode, balance);
        else if (a.groupM2 < "2000")
            assets += accounts.Signed(a.kcode, balance);
        else
            claims -= accounts.Signed(a.kcode, balance);
        // Every balance-sheet balance stands on its own side: cash and banks, what each customer
        // owes and each supplier is owed, allowances and accumulated depreciation alike.
        if (a.bspl == 'B' && a.kcode != retained) {
            EXPECT_GE(balance, 0) << a.usercode << " " << a.name << " sub-account '" << std::get<1>(key) << "' branch '"
                                  << std::get<2>(key) << "'";
        }
    }
    // With every balance signed, debits and credits cancel only if each entry so far balanced.
    EXPECT_EQ(trial, 0) << "debits and credits";
    EXPECT_EQ(assets, claims + profit) << "assets = liabilities + net assets + the year's profit";
    // Cash codes are user codes; each must total nonnegative across all its sub-accounts and
    // branches.
    for (const std::string& code : set.chart.cash) {
        int64_t account = 0;
        for (const auto& [key, balance] : balances)
            if (std::get<0>(key) == accounts.kcodeOf.at(code)) account += balance;
        EXPECT_GE(account, 0) << code;
    }
}

TEST(SampleBooksTest, EveryDataSetKeepsBooksThatBalanceAtEveryPeriodEnd) {
    // These flags gather across all data sets, so one set with a reduced-rate rule and one
    // reduced-rate tax line are enough.
    bool reducedRule = false, reduced = false;
    for (const TSampleDataSet& set : SampleDataSets(5, false, {1, 2})) {
        SCOPED_TRACE(set.company.shougou);
        const TAccounts accounts(set.company);
        std::map<TKey, int64_t> balances;
        int64_t openingTrial = 0;
        for (const TSampleAmounts& o : set.company.openings) {
            // The first value of an opening row is its opening balance.
            balances[{o.kcode, o.hcode, o.scode}] += o.values.at(0);
            openingTrial += accounts.Signed(o.kcode, o.values.at(0));
            const std::string& code = accounts[o.kcode].usercode;
            EXPECT_TRUE(code != set.chart.ownerDrawings && code != set.chart.ownerContributions)
                << "the owner's accounts start every year at zero";
        }
        EXPECT_EQ(openingTrial, 0) << "the opening balance sheet balances under the direction rule";
        // Period 0 checks the opening balance sheet before any journal entry.
        CheckPeriodEnd(set, accounts, balances, 0);

        TJournalSource source = MakeJournal(set.company, set.chart, 5, set.journalLines);
        int period = 0;
        std::set<std::string> closingCredits;
        // Closing entries are expected in the period one past the one holding the last booked
        // month.
        const int closingPeriod = PeriodOfMonth(BookedMonths(set.company) - 1) + 1;
        for (TSampleEntry e; source(e);) {
            // A period is checked when the first entry of the next period arrives, so each period
            // end is checked once with all its entries; this relies on the source yielding entries
            // in period order.
            if (e.period != period && period != 0) CheckPeriodEnd(set, accounts, balances, period);
            period = e.period;
            for (const TSampleLine& l : e.lines) {
                const TSampleAccount& a = accounts[l.kcode];
                // A line on the account's normal side adds and a line on the other side subtracts:
                // a 3000 debit on a credit-normal account lowers its balance by 3000.
                balances[{l.kcode, l.hcode, l.scode}] += (l.side == 1) == DebitNormal(a.dac) ? l.amount : -l.amount;
                // Collects the accounts credited in the closing period, for the closing-entry
                // checks after the loop.
                if (period == closingPeriod && l.side == 2) closingCredits.insert(a.usercode);
                if (l.zeikubun == 0) {
                    EXPECT_EQ(l.tax, 0);
                    continue;
                }
                // Tax included in the amount, at the standard or the reduced rate, in whole yen.
                EXPECT_EQ(a.bspl, 'P') << a.usercode;
                // Example: a line of 1100 yen is 11,000,000 units, and 1100 * 10 / 110 = 100, so
                // its tax must be 1,000,000 at the standard rate; integer division truncates
                // before scaling.
                const int64_t yen = l.amount / kYen;
                reduced = reduced || l.tax == yen * 8 / 108 * kYen;
                EXPECT_TRUE(l.tax == yen * 10 / 110 * kYen || l.tax == yen * 8 / 108 * kYen)
                    << a.usercode << " " << l.amount;
            }
        }
        // The loop leaves the last period unchecked, so it is checked here and must be the closing
        // period.
        CheckPeriodEnd(set, accounts, balances, period);
        EXPECT_EQ(period, closingPeriod);
        // Each depreciation's accumulated account must be credited in the closing period.
        for (const TDepreciation& d : set.chart.depreciation) EXPECT_TRUE(closingCredits.count(d.accumulated));
        for (const std::string& code : {set.chart.closing.allowance, set.chart.closing.taxPayable})
            if (!code.empty()) {
                EXPECT_TRUE(closingCredits.count(code)) << code;
            }
        for (const TPostingRule& r : set.chart.monthly) reducedRule = reducedRule || (r.taxRate == 8 && r.taxOn != 0);
    }
    EXPECT_TRUE(reducedRule);
    EXPECT_TRUE(reduced) << "the charts' reduced-rate goods are booked at 8 %";
}

// The year before, as the previous-year rows keep it, ends where this year starts: each balance
// is brought forward and the retained earnings take that year's profit.
TEST(SampleBooksTest, RetainedEarningsBroughtForwardAreWhatThePreviousYearLeft) {
    // Data sets without past years are skipped, and exactly two must have them.
    int withHistory = 0;
    for (const TSampleDataSet& set : SampleDataSets(5, false, {1, 2})) {
        if (set.company.pastYears.empty()) continue;
        ++withHistory;
        SCOPED_TRACE(set.company.shougou);
        const TAccounts accounts(set.company);
        const std::string retained = accounts.kcodeOf.at(set.chart.retained);
        ASSERT_TRUE(set.company.pastYears.count(set.company.nendo - 1));
        ASSERT_TRUE(set.company.pastYears.count(set.company.nendo - 2));

        // A past-year row's closing balance is the sum of all its value slots, opening included,
        // per account, sub-account and branch.
        auto closing = [&](int nendo) {
            std::map<TKey, int64_t> balances;
            for (const TSampleAmounts& row : set.company.pastYears.at(nendo)) {
                int64_t sum = 0;
                for (int64_t v : row.values) sum += v;
                balances[{row.kcode, row.hcode, row.scode}] += sum;
            }
            return balances;
        };
        std::map<TKey, int64_t> opening;
        for (const TSampleAmounts& o : set.company.openings) opening[{o.kcode, o.hcode, o.scode}] += o.values.at(0);

        const std::map<TKey, int64_t> previous = closing(set.company.nendo - 1);
        int64_t retainedOpening = 0;
        for (const auto& [key, balance] : opening)
            if (std::get<0>(key) == retained) retainedOpening += balance;
        // The previous year's closing balance sheet must imply exactly the retained earnings this
        // year opens with.
        EXPECT_EQ(ImpliedRetained(accounts, previous, retained), retainedOpening);
        EXPECT_GT(retainedOpening, 0);
        for (const auto& [key, balance] : previous) {
            const TSampleAccount& a = accounts[std::get<0>(key)];
            if (a.bspl == 'B' && a.kcode != retained) {
                // An absent opening row counts as zero, so a balance the previous year closed at
                // zero may have no row.
                EXPECT_EQ(opening.count(key) ? opening.at(key) : 0, balance) << a.usercode << " " << std::get<1>(key);
            }
        }

        // The year before that likewise hands its balances to the previous year's start.
        std::map<TKey, int64_t> previousStart;
        // The previous year's first value slot holds its own opening balance.
        for (const TSampleAmounts& row : set.company.pastYears.at(set.company.nendo - 1))
            previousStart[{row.kcode, row.hcode, row.scode}] += row.values.at(0);
        const std::map<TKey, int64_t> twoBack = closing(set.company.nendo - 2);
        int64_t previousRetained = 0;
        for (const auto& [key, balance] : previousStart)
            if (std::get<0>(key) == retained) previousRetained += balance;
        EXPECT_EQ(ImpliedRetained(accounts, twoBack, retained), previousRetained);
    }
    EXPECT_EQ(withHistory, 2) << "the sample corporation and the medical corporation";
}

}  // namespace
}  // namespace rendo::test
