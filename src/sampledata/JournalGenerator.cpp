#include "JournalGenerator.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <stdexcept>

#include "SampleRandom.h"

namespace rendo {
namespace {

using namespace std::chrono;

constexpr int64_t kYen = 10000;  // money units per yen
// A cash or bank balance below the floor at a month end is topped up to the level.
constexpr int64_t kCashFloor = 100000 * kYen;
constexpr int64_t kCashLevel = 1000000 * kYen;
// Business by calendar month (January first), in percent of an ordinary month: busy at the
// end of the calendar and fiscal year, quiet in the New Year and summer holidays.
constexpr int kSeason[12] = {85, 90, 125, 100, 95, 100, 105, 85, 100, 100, 105, 120};
// Income tax is at least the flat per-capita levy.
constexpr int64_t kMinimumTax = 70000 * kYen;

int64_t WholeYen(int64_t amount) { return amount / kYen * kYen; }

}  // namespace

struct TSampleYear::TState {
    const TSampleCompany* company;
    const TSampleChart* chart;
    TSampleRandom random;
    TSampleBooks books;
    int64_t target;
    int64_t lines = 0;
    int months;
    int monthIndex;
    bool adjustmentDue = false;
    std::deque<TSampleEntry> queue;
    std::map<std::string, std::vector<std::string>> subs;  // kcode -> registered sub-account codes
    std::map<std::string, std::vector<std::string>> pools;
    std::map<std::string, bool> blankAllowed;
    std::string head;

    TState(const TSampleCompany& c, const TSampleChart& ch, uint64_t seed, int64_t journalLines, TSampleBooks b)
        : company(&c), chart(&ch), random(seed), books(std::move(b)), target(journalLines)
    {
        months = MonthsInYear(c);
        if (months % 3 != 0)
            throw std::logic_error("a sample fiscal year ends with a quarter");
        monthIndex = c.kaisino - 1;
        for (const TSampleSubAccount& s : c.subAccounts)
            subs[s.kcode].push_back(s.hcode);
        for (const auto& [name, codes] : ch.pools)
            pools[name] = codes;
        for (const std::string& code : ch.blankAllowed)
            blankAllowed[code] = true;
        head = HeadBranch(c);
    }

    size_t Pick(size_t count) { return static_cast<size_t>(random.Between(0, static_cast<int64_t>(count) - 1)); }

    const TSampleAccount& Account(const std::string& code)
    {
        if (!code.empty() && code[0] == '@') {
            const std::vector<std::string>& pool = pools.at(code);
            return books.Account(pool[Pick(pool.size())]);
        }
        return books.Account(code);
    }

    std::string SubAccount(const TSampleAccount& a)
    {
        auto it = subs.find(a.kcode);
        if (it == subs.end() || it->second.empty())
            return " ";
        if (blankAllowed.count(a.usercode) && random.Chance(15))
            return " ";
        return it->second[Pick(it->second.size())];
    }

    //! A branch (facility) of the right business category, "" when branches are not kept.
    bool Branch(int jigyou, std::string& scode)
    {
        scode.clear();
        if (company->siten == 0 || company->branches.empty())
            return jigyou == 0 || company->branches.empty();
        std::vector<const TSampleBranch*> fit;
        for (const TSampleBranch& b : company->branches)
            if (jigyou == 0 || b.jigyou == jigyou)
                fit.push_back(&b);
        if (fit.empty())
            return false;
        scode = fit[Pick(fit.size())]->scode;
        return true;
    }

    std::string Department(const TSampleAccount& a)
    {
        if (company->bumon == 0 || company->departments.empty() || (company->bumon == 1 && a.bspl == 'B'))
            return "";
        const auto& d = company->departments;
        return d[Pick(d.size())].code;
    }

    year_month_day MonthStart(int index) const
    {
        const year_month ym = year_month{company->kishu.year(), company->kishu.month()} + std::chrono::months(index);
        return year_month_day{ym / day{1}};
    }
    year_month_day MonthEnd(int index) const
    {
        const year_month_day start = MonthStart(index);
        return year_month_day{start.year() / start.month() / last};
    }
    int Season(int index) const { return kSeason[static_cast<unsigned>(MonthStart(index).month()) - 1]; }

    TSampleLine Line(int side, const TSampleAccount& a, const std::string& hcode, const std::string& scode,
                     int64_t amount)
    {
        TSampleLine l;
        l.side = side;
        l.kcode = a.kcode;
        l.hcode = hcode;
        l.scode = scode;
        l.bcode = Department(a);
        l.amount = amount;
        return l;
    }

    //! A line on a balance-sheet account reduces it when it stands on the side opposite its direction.
    static bool Reduces(const TSampleLine& l, const TSampleAccount& a)
    {
        return (l.side == 1) != (a.dac == 1 || a.dac == 4);
    }

    //! What a settlement moves: its share of what is owed on the drawn-down side, no more than
    //! the other side can give up; 0 when nothing is owed there.
    int64_t Owed(const TPostingRule& rule, const TSampleLine& d, const TSampleLine& c)
    {
        int64_t owed = -1;
        int64_t cap = std::numeric_limits<int64_t>::max();
        for (const TSampleLine* l : {&d, &c}) {
            const TSampleAccount& a = books.AccountOfKcode(l->kcode);
            if (a.bspl != 'B' || !Reduces(*l, a))
                continue;
            const int64_t balance = books.Balance({l->kcode, l->hcode, l->scode, l->bcode});
            if (owed < 0)
                owed = balance;
            cap = std::min(cap, balance);
        }
        if (owed <= 0 || cap <= 0)
            return 0;
        const int64_t amount = std::min(WholeYen(owed * random.Between(rule.minYen, rule.maxYen) / 100), WholeYen(cap));
        return amount < 1000 * kYen ? WholeYen(cap) : amount;
    }

    //! The entry of a rule on `date`; false when a settlement finds nothing owed where it looked.
    bool Book(const TPostingRule& rule, year_month_day date, int period, TSampleEntry& e)
    {
        const TSampleAccount& debit = Account(rule.debit);
        const TSampleAccount& credit = Account(rule.credit);
        TSampleLine d, c;
        int64_t amount = 0;
        std::string scode;
        // A settlement looks at a few customers (or suppliers) before it gives up.
        for (int attempt = 0; amount <= 0; ++attempt) {
            if (attempt == (rule.settle ? 8 : 1) || !Branch(rule.jigyou, scode))
                return false;
            d = Line(1, debit, SubAccount(debit), scode, 0);
            c = Line(2, credit, SubAccount(credit), scode, 0);
            amount = rule.settle ? Owed(rule, d, c) : random.Between(rule.minYen, rule.maxYen) * kYen;
        }
        e.date = date;
        e.period = period;
        e.tekiyou = rule.tekiyou;
        e.lines.clear();
        d.amount = amount;
        int64_t creditAmount = amount;
        TSampleLine w;
        if (!rule.withhold.empty()) {
            const TSampleAccount& held = Account(rule.withhold);
            w = Line(2, held, SubAccount(held), scode, WholeYen(amount / 10));
            creditAmount -= w.amount;
        }
        c.amount = creditAmount;
        if (rule.taxOn != 0) {
            // The tax belongs to the profit-and-loss side: the sale, its deduction or the purchase.
            TSampleLine& taxed = debit.bspl == 'P' ? d : c;
            taxed.tax = WholeYen(taxed.amount * rule.taxRate / (100 + rule.taxRate));
            taxed.zeikubun = rule.taxOn;
        }
        e.lines.push_back(d);
        if (!rule.withhold.empty())
            e.lines.push_back(w);
        e.lines.push_back(c);
        return true;
    }

    void Emit(TSampleEntry& e)
    {
        books.Post(e);
        lines += static_cast<int64_t>(e.lines.size());
        queue.push_back(e);
    }

    static int LinesOf(const TPostingRule& r) { return r.withhold.empty() ? 2 : 3; }

    //! One ordinary entry of at most `room` lines that leaves no single line over; false when
    //! none fits.
    bool Draw(int64_t room, year_month_day date, int period, TSampleEntry& e)
    {
        auto fits = [room](int n) { return n <= room && room - n != 1; };
        int total = 0;
        for (const TPostingRule& r : chart->monthly)
            if (fits(LinesOf(r)))
                total += r.weight;
        if (total == 0)
            return false;
        for (int attempt = 0; attempt < 50; ++attempt) {
            int64_t pick = random.Between(1, total);
            for (const TPostingRule& r : chart->monthly) {
                if (!fits(LinesOf(r)))
                    continue;
                pick -= r.weight;
                if (pick > 0)
                    continue;
                if (Book(r, date, period, e))
                    return true;
                break;
            }
        }
        return false;
    }

    int64_t AdjustmentEstimate(bool closing) const
    {
        int64_t entries = static_cast<int64_t>(chart->depreciation.size());
        for (const TPostingRule& r : chart->adjustments)
            entries += r.weight * Scale();
        if (closing)
            entries += 5;  // stock out and in, allowance back and anew, income tax
        return entries * 2;
    }
    int64_t Scale() const { return std::max<int64_t>(1, target / 1500); }
    //! At most one top-up for each cash or bank account, sub-account and branch.
    int64_t TreasuryBound() const
    {
        int64_t keys = 0;
        for (const std::string& code : chart->cash) {
            auto it = subs.find(books.Account(code).kcode);
            keys += it == subs.end() ? 1 : static_cast<int64_t>(it->second.size()) + 1;
        }
        return keys * std::max<int64_t>(1, static_cast<int64_t>(company->branches.size())) * 2;
    }

    //! The lines for the ordinary business of month `index`: its season's share of what the
    //! year has left once the adjustment periods (and, in the last month, the top-ups) are kept.
    int64_t MonthBudget(int index) const
    {
        int64_t left = target - lines;
        int weights = 0;
        for (int m = index; m < months; ++m) {
            weights += Season(m);
            if (m % 3 == 2)
                left -= AdjustmentEstimate(m == months - 1);
        }
        if (index == months - 1)
            return left - TreasuryBound();
        return std::max<int64_t>(0, left * Season(index) / weights);
    }

    void Month(int index)
    {
        const int period = PeriodOfMonth(index);
        const int64_t budget = MonthBudget(index);
        const unsigned lastDay = static_cast<unsigned>(MonthEnd(index).day());
        const year_month_day start = MonthStart(index);
        const int64_t expected = std::max<int64_t>(1, budget / 2);
        int64_t used = 0;
        for (int64_t i = 0; budget - used >= 2; ++i) {
            // The month's entries in date order.
            const unsigned d = std::min<unsigned>(lastDay, 1 + static_cast<unsigned>(i * lastDay / expected));
            TSampleEntry e;
            if (!Draw(budget - used, year_month_day{start.year(), start.month(), day{d}}, period, e))
                break;
            used += static_cast<int64_t>(e.lines.size());
            Emit(e);
        }
        TopUp(index);
        if (index == months - 1)
            FillYear(index);
    }

    //! Every cash or bank balance below the floor at the month end is brought up to the level:
    //! from the bank account of its branch that can spare it best, else from the chart's funding.
    //! Money stays within its branch, so that each branch's books balance on their own.
    void TopUp(int index)
    {
        std::vector<TBookKey> keys;
        for (const std::string& code : chart->cash) {
            const std::string& kcode = books.Account(code).kcode;
            for (const auto& [key, balance] : books.Balances())
                if (key.kcode == kcode)
                    keys.push_back(key);
        }
        const TSampleAccount& cash = books.Account(chart->cash.front());
        for (const TBookKey& key : keys) {
            const int64_t balance = books.Balance(key);
            if (balance >= kCashFloor)
                continue;
            const int64_t need = kCashLevel - balance;
            TSampleEntry e;
            e.date = MonthEnd(index);
            e.period = PeriodOfMonth(index);
            const TSampleAccount& to = books.AccountOfKcode(key.kcode);
            const TBookKey* from = nullptr;
            for (const TBookKey& other : keys)
                if (other != key && other.kcode != cash.kcode && other.scode == key.scode &&
                    books.Balance(other) - need >= kCashLevel &&
                    (from == nullptr || books.Balance(other) > books.Balance(*from)))
                    from = &other;
            if (from != nullptr) {
                e.tekiyou = key.kcode == cash.kcode ? "預金引出" : "預金振替";
                e.lines = {Line(1, to, key.hcode, key.scode, need),
                           Line(2, books.AccountOfKcode(from->kcode), from->hcode, from->scode, need)};
            } else {
                const TSampleAccount& funding = books.Account(chart->funding);
                e.tekiyou = chart->fundingText;
                e.lines = {Line(1, to, key.hcode, key.scode, need), Line(2, funding, " ", key.scode, need)};
            }
            Emit(e);
        }
    }

    //! The last month's remaining lines as sales on credit, so that the year has its exact number
    //! of lines once the closing period (counted on a copy of the books) is booked.
    void FillYear(int index)
    {
        // The closing period is booked later with the very draws it is counted with here, so
        // that it has exactly the counted lines (the sales below change its amounts, not how
        // many entries it makes).
        const TSampleRandom closingDraws = random;
        std::deque<TSampleEntry> waiting = std::move(queue);
        queue.clear();
        TState dry = *this;
        queue = std::move(waiting);
        const int64_t before = dry.lines;
        dry.Adjust(index);
        int64_t rest = target - lines - (dry.lines - before);
        if (rest < 0 || rest == 1)
            throw std::logic_error("the sample journal cannot have " + std::to_string(target) + " lines");
        const TPostingRule& sale = chart->monthly.front();
        while (rest >= 2) {
            TSampleEntry e;
            if (!Book(sale, MonthEnd(index), PeriodOfMonth(index), e))
                throw std::logic_error("the first monthly rule of a sample chart must be a sale on credit");
            if (rest == 3) {
                // A sale paid partly in cash takes the odd line.
                TSampleLine paid = e.lines.front();
                const TSampleAccount& cash = books.Account(chart->cash.front());
                paid.kcode = cash.kcode;
                paid.hcode = " ";
                paid.bcode = Department(cash);
                paid.amount = WholeYen(paid.amount / 2);
                e.lines.front().amount -= paid.amount;
                e.lines.insert(e.lines.begin() + 1, paid);
            }
            rest -= static_cast<int64_t>(e.lines.size());
            Emit(e);
        }
        random = closingDraws;
    }

    void Closing(const std::string& debit, const std::string& credit, int64_t amount, const char* text,
                 year_month_day date, int period)
    {
        if (amount <= 0)
            return;
        TSampleEntry e;
        e.date = date;
        e.period = period;
        e.tekiyou = text;
        const TSampleAccount& d = books.Account(debit);
        const TSampleAccount& c = books.Account(credit);
        e.lines = {Line(1, d, " ", head, amount), Line(2, c, " ", head, amount)};
        Emit(e);
    }

    //! The adjustment period after month `index`; the year's closing entries when it is the last.
    void Adjust(int index)
    {
        const int period = PeriodOfMonth(index) + 1;
        const year_month_day date = MonthEnd(index);
        for (const TPostingRule& rule : chart->adjustments)
            for (int64_t n = 0; n < rule.weight * Scale(); ++n) {
                TSampleEntry e;
                if (Book(rule, date, period, e))
                    Emit(e);
            }
        for (const TDepreciation& d : chart->depreciation) {
            int64_t cost = 0;
            for (const std::string& asset : d.assets)
                cost += books.AccountBalance(asset);
            const int64_t left = cost - books.AccountBalance(d.accumulated) - kYen;
            Closing(d.expense, d.accumulated, std::min(left, WholeYen(cost * d.percentPerYear / 400)), "減価償却",
                    date, period);
        }
        if (index != months - 1)
            return;
        const TClosing& k = chart->closing;
        if (!k.stock.empty()) {
            Closing(k.openingStock, k.stock, books.AccountBalance(k.stock), "期首商品振替", date, period);
            const int64_t counted = WholeYen(books.AccountBalance(k.purchases) * random.Between(8, 15) / 100);
            Closing(k.stock, k.closingStock, counted, "期末商品棚卸", date, period);
        }
        if (!k.allowance.empty()) {
            Closing(k.allowance, k.allowanceReversal, books.AccountBalance(k.allowance), "貸倒引当金戻入", date,
                    period);
            int64_t receivables = 0;
            for (const std::string& r : k.receivables)
                receivables += books.AccountBalance(r);
            Closing(k.allowanceExpense, k.allowance, WholeYen(receivables * k.allowancePerMille / 1000),
                    "貸倒引当金繰入", date, period);
        }
        if (!k.taxExpense.empty()) {
            const int64_t tax = std::max(kMinimumTax, books.Profit() * 30 / 100 / (100 * kYen) * (100 * kYen));
            Closing(k.taxExpense, k.taxPayable, tax, "法人税、住民税及び事業税", date, period);
        }
    }

    bool NextEntry(TSampleEntry& e)
    {
        while (queue.empty()) {
            if (monthIndex >= months)
                return false;
            if (adjustmentDue) {
                Adjust(monthIndex);
                adjustmentDue = false;
                ++monthIndex;
            } else {
                Month(monthIndex);
                if (monthIndex % 3 == 2)
                    adjustmentDue = true;
                else
                    ++monthIndex;
            }
        }
        e = std::move(queue.front());
        queue.pop_front();
        return true;
    }
};

TSampleYear::TSampleYear(const TSampleCompany& company, const TSampleChart& chart, uint64_t seed,
                         int64_t journalLines, TSampleBooks books)
    : state_(std::make_unique<TState>(company, chart, seed, journalLines, std::move(books)))
{
}

TSampleYear::~TSampleYear() = default;

bool TSampleYear::Next(TSampleEntry& entry) { return state_->NextEntry(entry); }

const TSampleBooks& TSampleYear::Books() const { return state_->books; }

int PeriodOfMonth(int monthIndex)
{
    return monthIndex + 1 + monthIndex / 3;
}

int MonthsInYear(const TSampleCompany& company)
{
    const int years = static_cast<int>(company.kimatu.year()) - static_cast<int>(company.kishu.year());
    const int monthsDiff = static_cast<int>(static_cast<unsigned>(company.kimatu.month())) -
                           static_cast<int>(static_cast<unsigned>(company.kishu.month()));
    return years * 12 + monthsDiff + 1;
}

int BookedMonths(const TSampleCompany& company)
{
    return std::min(MonthsInYear(company), 12);
}

std::string HeadBranch(const TSampleCompany& company)
{
    return company.siten != 0 && !company.branches.empty() ? company.branches.front().scode : std::string();
}

TJournalSource MakeJournal(const TSampleCompany& company, const TSampleChart& chart, uint64_t seed,
                           int64_t journalLines)
{
    TSampleBooks books(company.accounts);
    books.Open(company.openings);
    // A year longer than twelve months (a moved year end) has no periods for its months 13 on:
    // its books hold the first twelve months and their closing period.
    std::shared_ptr<TSampleCompany> twelve;
    if (BookedMonths(company) < MonthsInYear(company)) {
        twelve = std::make_shared<TSampleCompany>(company);
        const std::chrono::year_month last = std::chrono::year_month{company.kishu.year(), company.kishu.month()} + std::chrono::months(11);
        twelve->kimatu = std::chrono::year_month_day{last / std::chrono::last};
    }
    auto year = std::make_shared<TSampleYear>(twelve ? *twelve : company, chart, seed, journalLines, std::move(books));
    return [twelve, year](TSampleEntry& e) { return year->Next(e); };
}

}  // namespace rendo
