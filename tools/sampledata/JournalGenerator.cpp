/*
 * Makes a sample journal one entry at a time. MakeJournal builds a single TState, and each call of
 * the returned source runs NextEntry, which fills the next entry or returns false after the last
 * month. NextEntry walks the months, picks rules with PickMonthly and turns each into lines with
 * Book. Book draws accounts, sub-accounts, the branch and the department through the helper
 * methods. Every draw comes from the one TSampleRandom, so a given seed, company and chart give
 * the same journal only while the order of the draws stays the same.
 */
#include "JournalGenerator.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "SampleRandom.h"

namespace rendo {
namespace {

using namespace std::chrono;

constexpr int64_t kYen = 10000;  // money units per yen

// Holds all the generation state of one journal, and each NextEntry call moves it forward by one
// entry. The company and chart are kept by pointer, so both must outlive every copy of the source
// that MakeJournal returns.
struct TState {
    const TSampleCompany* company;
    const TSampleChart* chart;
    TSampleRandom random;
    int entriesPerMonth;
    int months;
    int monthIndex;    // month being booked
    int done = 0;      // entries of that month so far
    // Becomes true once a month that closes a quarter has all its ordinary entries. adjustmentRule
    // and adjustmentRepeat then count through chart->adjustments.
    bool adjusting = false;
    size_t adjustmentRule = 0;
    int adjustmentRepeat = 0;
    std::map<std::string, std::vector<std::string>> subs;  // kcode -> registered sub-account codes
    // Points into company->accounts, so that vector must not change while the journal is being
    // made.
    std::map<std::string, const TSampleAccount*> byUsercode;
    std::map<std::string, std::vector<std::string>> pools;
    std::map<std::string, bool> blankAllowed;
    // Sum of the monthly rule weights, the range PickMonthly draws from.
    int totalWeight = 0;

    TState(const TSampleCompany& c, const TSampleChart& ch, uint64_t seed, int perMonth)
        : company(&c), chart(&ch), random(seed), entriesPerMonth(perMonth)
    {
        months = MonthsInYear(c);
        // kaisino is 1-based: a start month of 4 begins the journal at index 3, the fourth month
        // of the fiscal year.
        monthIndex = c.kaisino - 1;
        for (const TSampleSubAccount& s : c.subAccounts)
            subs[s.kcode].push_back(s.hcode);
        for (const TSampleAccount& a : c.accounts)
            byUsercode[a.usercode] = &a;
        for (const auto& [name, codes] : ch.pools)
            pools[name] = codes;
        for (const std::string& code : ch.blankAllowed)
            blankAllowed[code] = true;
        for (const TPostingRule& r : ch.monthly)
            totalWeight += r.weight;
    }

    const TSampleAccount& Account(const std::string& code)
    {
        std::string usercode = code;
        // A code starting with '@' names a pool, and one member of it is drawn at random; pools.at
        // throws when the chart has no such pool. A user code missing from the chart throws
        // logic_error either way.
        if (!code.empty() && code[0] == '@') {
            const std::vector<std::string>& pool = pools.at(code);
            usercode = pool[static_cast<size_t>(random.Between(0, static_cast<int64_t>(pool.size()) - 1))];
        }
        auto it = byUsercode.find(usercode);
        if (it == byUsercode.end())
            throw std::logic_error("sample journal names an account the chart lacks: " + usercode);
        return *it->second;
    }

    std::string SubAccount(const TSampleAccount& a)
    {
        auto it = subs.find(a.kcode);
        // Sub-accounts are keyed by the internal code kcode, while blankAllowed is keyed by the
        // user code. An account with no registered sub-account gets the blank code, a single
        // space. One listed in blankAllowed also gets it when a Chance(15) draw succeeds.
        if (it == subs.end() || it->second.empty())
            return " ";
        if (blankAllowed.count(a.usercode) && random.Chance(15))
            return " ";
        return it->second[static_cast<size_t>(random.Between(0, static_cast<int64_t>(it->second.size()) - 1))];
    }

    //! A branch (facility) of the right business category, "" when branches are not kept.
    bool Branch(int jigyou, std::string& scode)
    {
        scode.clear();
        // Without branches every category fits. With branches present but not kept (siten 0), only
        // category 0 fits, so a rule with a category is never booked there.
        if (company->siten == 0 || company->branches.empty())
            return jigyou == 0 || company->branches.empty();
        std::vector<const TSampleBranch*> fit;
        for (const TSampleBranch& b : company->branches)
            if (jigyou == 0 || b.jigyou == jigyou)
                fit.push_back(&b);
        if (fit.empty())
            return false;
        scode = fit[static_cast<size_t>(random.Between(0, static_cast<int64_t>(fit.size()) - 1))]->scode;
        return true;
    }

    std::string Department(const TSampleAccount& a)
    {
        // With bumon 1 only profit-and-loss accounts are split by department. Balance-sheet lines
        // then get an empty code, as every line does when bumon is 0.
        if (company->bumon == 0 || company->departments.empty() || (company->bumon == 1 && a.bspl == 'B'))
            return "";
        const auto& d = company->departments;
        return d[static_cast<size_t>(random.Between(0, static_cast<int64_t>(d.size()) - 1))].code;
    }

    year_month_day MonthStart(int index) const
    {
        // Example: kishu April 2024 with index 11 gives March 1, 2025, and MonthEnd then gives
        // March 31.
        const year_month ym = year_month{company->kishu.year(), company->kishu.month()} + std::chrono::months(index);
        return year_month_day{ym / day{1}};
    }
    year_month_day MonthEnd(int index) const
    {
        const year_month_day start = MonthStart(index);
        return year_month_day{start.year() / start.month() / last};
    }

    void Book(const TPostingRule& rule, year_month_day date, int period, TSampleEntry& e)
    {
        const TSampleAccount& debit = Account(rule.debit);
        const TSampleAccount& credit = Account(rule.credit);
        std::string scode;
        // The branch is drawn once and put on every line of the entry. Its result is not checked
        // here; for monthly rules, PickMonthly has already made sure a fitting branch exists.
        Branch(rule.jigyou, scode);
        const int64_t amount = random.Between(rule.minYen, rule.maxYen) * kYen;
        // The tax is the part already included in the amount, in whole yen: 11,000 yen at a rate
        // of 10 gives 11000 × 10 / 110 = 1,000 yen.
        const int64_t tax = (amount / kYen) * company->taxRate / (100 + company->taxRate) * kYen;

        e.date = date;
        e.period = period;
        e.tekiyou = rule.tekiyou;
        e.lines.clear();
        TSampleLine d;
        d.side = 1;
        d.kcode = debit.kcode;
        d.hcode = SubAccount(debit);
        d.scode = scode;
        d.bcode = Department(debit);
        d.amount = amount;
        if (rule.taxOn == 2) {
            d.tax = tax;
            d.zeikubun = 2;
        }
        e.lines.push_back(d);

        int64_t creditAmount = amount;
        // The withheld line takes a tenth of the amount, cut down to whole yen (12,345 yen gives
        // 1,234 yen). The credit line takes the rest, so debits still equal credits.
        if (!rule.withhold.empty()) {
            const TSampleAccount& held = Account(rule.withhold);
            TSampleLine w;
            w.side = 2;
            w.kcode = held.kcode;
            w.hcode = SubAccount(held);
            w.scode = scode;
            w.bcode = Department(held);
            w.amount = amount / 10 / kYen * kYen;
            creditAmount -= w.amount;
            e.lines.push_back(w);
        }
        TSampleLine c;
        c.side = 2;
        c.kcode = credit.kcode;
        c.hcode = SubAccount(credit);
        c.scode = scode;
        c.bcode = Department(credit);
        c.amount = creditAmount;
        if (rule.taxOn == 1) {
            c.tax = tax;
            c.zeikubun = 1;
        }
        e.lines.push_back(c);
    }

    // Weighted draw: with weights 3 and 1, picks 1 to 3 land on the first rule and 4 on the
    // second. A rule whose category has no fitting branch makes the whole draw start again. The
    // Branch call here uses draws of its own and discards its code, and Book then draws the branch
    // again.
    const TPostingRule& PickMonthly()
    {
        for (;;) {
            int64_t pick = random.Between(1, totalWeight);
            for (const TPostingRule& r : chart->monthly) {
                pick -= r.weight;
                if (pick > 0)
                    continue;
                std::string scode;
                if (Branch(r.jigyou, scode))
                    return r;
                break;  // no facility of that category: draw again
            }
        }
    }

    // Each call either fills e with one entry and returns true, or returns false once the last
    // month and its adjustments are past. The counters remember where the previous call stopped.
    bool NextEntry(TSampleEntry& e)
    {
        while (monthIndex < months) {
            if (!adjusting) {
                if (done < entriesPerMonth) {
                    ++done;
                    const year_month_day start = MonthStart(monthIndex);
                    const unsigned lastDay = static_cast<unsigned>(MonthEnd(monthIndex).day());
                    // The day is drawn between 1 and the month's last day, so a leap-year February
                    // can get the 29th.
                    const year_month_day date{start.year(), start.month(),
                                              day{static_cast<unsigned>(random.Between(1, lastDay))}};
                    Book(PickMonthly(), date, PeriodOfMonth(monthIndex), e);
                    return true;
                }
                done = 0;
                // Indices 2, 5, 8 and 11 close a quarter. They are counted from kishu, not from
                // the start month.
                if (monthIndex % 3 == 2) {
                    adjusting = true;
                    adjustmentRule = 0;
                    adjustmentRepeat = 0;
                } else {
                    ++monthIndex;
                }
                continue;
            }
            // Adjustment period after the quarter's last month: each adjustment rule as often as
            // its weight, more in larger data sets.
            const int scale = std::max(1, entriesPerMonth / 60);
            while (adjustmentRule < chart->adjustments.size()) {
                const TPostingRule& rule = chart->adjustments[adjustmentRule];
                // Each adjustment rule is booked weight × scale times, where scale is
                // entriesPerMonth / 60 but at least 1 (40 entries a month give 1, 40449 give 674).
                // All of these are dated on the quarter's last day, in the period that follows
                // that month's.
                if (adjustmentRepeat < rule.weight * scale) {
                    ++adjustmentRepeat;
                    Book(rule, MonthEnd(monthIndex), PeriodOfMonth(monthIndex) + 1, e);
                    return true;
                }
                ++adjustmentRule;
                adjustmentRepeat = 0;
            }
            // The next month begins only after the adjustments are done.
            adjusting = false;
            ++monthIndex;
        }
        return false;
    }
};

}  // namespace

int PeriodOfMonth(int monthIndex)
{
    // Every fourth period is an adjustment period. Index 0 gives 1; index 2 gives 3, with its
    // adjustments in 4; index 3 gives 5; index 11 gives 15, with its adjustments in 16.
    return monthIndex + 1 + monthIndex / 3;
}

int MonthsInYear(const TSampleCompany& company)
{
    // Days are ignored: April 2024 to March 2025 gives 12 + (3 − 4) + 1 = 12, and October 2024 to
    // March 2025 gives 6.
    const int years = static_cast<int>(company.kimatu.year()) - static_cast<int>(company.kishu.year());
    const int monthsDiff = static_cast<int>(static_cast<unsigned>(company.kimatu.month())) -
                           static_cast<int>(static_cast<unsigned>(company.kishu.month()));
    return years * 12 + monthsDiff + 1;
}

TJournalSource MakeJournal(const TSampleCompany& company, const TSampleChart& chart, uint64_t seed, int entriesPerMonth)
{
    // The lambda captures the state through a shared_ptr, so copies of the returned source share
    // one sequence and move it forward together.
    auto state = std::make_shared<TState>(company, chart, seed, entriesPerMonth);
    return [state](TSampleEntry& e) { return state->NextEntry(e); };
}

}  // namespace rendo
