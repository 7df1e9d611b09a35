/*
 * Builds balance tables for engine tests. A BalanceFixture sizes the balance and sort tables to
 * one capacity and resets them through InitBalanceTables. It then fills rows: totals go into rows
 * chosen by the caller, accounts go into consecutive rows from 51 upward, and sub-accounts are
 * attached to an account row. After the amounts of each account or sub-account are added,
 * FillRunning derives its per-period net movement and running balance. TableCaptions answers
 * caption lookups from a map and records every lookup and mask so tests can check them.
 */
#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "BalanceEngine.h"
#include "CalcEnv.h"

namespace rendo::test {

inline Money Yen(int64_t units) { return Money::FromUnits(units); }

//! A balance table as a load leaves it, built row by row.
class BalanceFixture {
public:
    // Both tables get the same size, which InitBalanceTables requires; a sort table smaller than
    // the balance table makes it throw invalid_argument.
    explicit BalanceFixture(int capacity = kGeneralCapacity) : balances(static_cast<size_t>(capacity)),
                                                               sortKeys(static_cast<size_t>(capacity)) {
        InitBalanceTables(balances, sortKeys);
    }

    //! A total row of the caption table.
    TBALANCE& Total(int row, const std::string& group, const std::string& caption = {}) {
        TBALANCE& r = balances[static_cast<size_t>(row)];
        r.KMKREC.GROUPM1 = r.KMKREC.GROUPM2 = r.KMKREC.SUMGROUP1 = r.KMKREC.SUMGROUP2 = group;
        r.KMKREC.KNAME = caption;
        // This is a string comparison, not a numeric one: "1130" gives "B" and "4100" gives "P",
        // but "500" also gives "P" because '5' sorts after '4'.
        r.KMKREC.BSPL = group < "4000" ? "B" : "P";
        return r;
    }

    //! An account in the next free row, with period debits/credits given as {period, amount}.
    TBALANCE& Account(const std::string& group, int taishaku, int64_t kaisizan,
                      std::initializer_list<std::pair<int, int64_t>> debits = {},
                      std::initializer_list<std::pair<int, int64_t>> credits = {}) {
        // Each call takes the next free row, so the first account lands in row 51 and the second
        // in row 52.
        const int row = next++;
        TBALANCE& r = balances[static_cast<size_t>(row)];
        // Codes come from the row number, so row 52 gets KCODE "K52" and USERCODE "52", and no two
        // accounts share a code.
        r.KMKREC.KCODE = "K" + std::to_string(row);
        r.KMKREC.USERCODE = std::to_string(row);
        r.KMKREC.GROUPM1 = r.KMKREC.GROUPM2 = r.KMKREC.SUMGROUP1 = r.KMKREC.SUMGROUP2 = group;
        r.KMKREC.TAISHAKU = taishaku;
        r.KMKREC.BSPL = group < "4000" ? "B" : "P";
        r.KAISIZAN = Yen(kaisizan);
        // += lets the same period appear more than once; for example {3, 10} and {3, 5} leave 15
        // in period 3.
        for (auto [p, v] : debits) r.KAR[p] += Yen(v);
        for (auto [p, v] : credits) r.KAS[p] += Yen(v);
        // This must run after the debits and credits are added, or NET and CUM would not include
        // them.
        FillRunning(r.KAISIZAN, taishaku, r.KAR, r.KAS, r.NET, r.CUM);
        return r;
    }

    //! A sub-account of `row` with its own opening and period amounts.
    static THOJOUTIWAKE& Sub(TBALANCE& row, const std::string& code, int64_t kaisizan,
                             std::initializer_list<std::pair<int, int64_t>> debits = {},
                             std::initializer_list<std::pair<int, int64_t>> credits = {}) {
        THOJOUTIWAKE& s = row.HOJLIST.emplace_back();
        // HOJCNT is reset to the list size after each add, so the count and the list stay in step.
        row.HOJCNT = static_cast<int32_t>(row.HOJLIST.size());
        s.HCODE = code;
        s.HNAME = code;
        s.KAISIZAN = Yen(kaisizan);
        for (auto [p, v] : debits) s.KAR[p] += Yen(v);
        for (auto [p, v] : credits) s.KAS[p] += Yen(v);
        // The parent account's TAISHAKU decides the direction of the movement, so the row must
        // already be set up by Account.
        FillRunning(s.KAISIZAN, row.KMKREC.TAISHAKU, s.KAR, s.KAS, s.NET, s.CUM);
        return s;
    }

    TBALANCE& Row(int i) { return balances[static_cast<size_t>(i)]; }

    TBalanceTable balances;
    TSortTable sortKeys;
    int next = 51;

private:
    static void FillRunning(Money kaisizan, int dir, const TPeriodArray& kar, const TPeriodArray& kas, TPeriodArray& net,
                            TPeriodArray& cum) {
        // Index 0 holds the opening balance in both arrays. Then cum[n] = cum[n-1] + net[n] for
        // periods 1..16, so with an opening balance of 100 and net movements of 30 and -10, CUM
        // reads 100, 130, 120.
        net[0] = cum[0] = kaisizan;
        for (int n = 1; n <= 16; ++n) {
            net[n] = NetMovement(dir, kar[n], kas[n]);
            cum[n] = cum[n - 1] + net[n];
        }
    }
};

//! Captions by group, as the caption table would hold them.
class TableCaptions : public ITotalCaptions {
public:
    std::optional<TTotalCaption> Find(const std::string& kgroup) override {
        // This counts every lookup, including those that come through FindForMask.
        ++lookups;
        auto it = rows.find(kgroup);
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }
    std::optional<TTotalCaption> FindForMask(int mask, const std::string& kgroup) override {
        masks.push_back(mask);
        return Find(kgroup);
    }
    std::map<std::string, TTotalCaption> rows;
    std::vector<int> masks;
    int lookups = 0;
};

}  // namespace rendo::test
