/*
 * Turns the rows of a trial-balance query result into balance records and sort keys, and merges
 * two such tables into one. TTrialBalanceColumns resolves the field pointers once per statement,
 * so the reading loop only dereferences them. ReadSubAccounts moves the query past an account's
 * sub-account rows and builds their running balances with the header's templates. FillRow grows
 * the balance table and the sort table together, so that one row number indexes both.
 * MergeTrialBalance adds a source table into a target by account code and appends unmatched
 * accounts after the target's last row, each with its sort key.
 */
#include "TrialBalanceRows.h"

#include <cstdio>
#include <map>

#include "BalanceTables.h"
#include "Cp932.h"

namespace rendo {

namespace {

// Builds the period column names: TwoDigits("KAS", 3) gives "KAS03", and n from 1 to 16 gives
// "KAS01" to "KAS16".
std::string TwoDigits(const char* prefix, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", prefix, n);
    return name;
}

}  // namespace

TTrialBalanceColumns::TTrialBalanceColumns(TFbQuery& q)
    : GROUPM1(&q.FieldByName("GROUPM1")),
      GROUPM2(&q.FieldByName("GROUPM2")),
      USERCODE(&q.FieldByName("USERCODE")),
      KCODE(&q.FieldByName("KCODE")),
      KNAME(&q.FieldByName("KNAME")),
      BSPL(&q.FieldByName("BSPL")),
      TAISHAKU(&q.FieldByName("TAISHAKU")),
      KAISIZAN(&q.FieldByName("KAISIZAN")) {
    for (int n = 1; n <= 16; ++n) {
        KAR[n] = &q.FieldByName(TwoDigits("KAR", n));
        KAS[n] = &q.FieldByName(TwoDigits("KAS", n));
    }
    // These five columns come from FindField, so they stay null on statements that lack them;
    // ReadSubAccounts returns at once when HCODE or HNAME is null.
    HOJCNT = q.FindField("HOJCNT");
    HCODE = q.FindField("HCODE");
    HNAME = q.FindField("HNAME");
    MSTREC = q.FindField("MSTREC");
    SUBREC = q.FindField("SUBREC");
}

std::string TrimBlank(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Each new row gets the hidden sort key with its own index as BALINDEX, so it points at itself
// until the caller sets a real key. Example: with 60 rows and r = 63, both tables reach 64 entries
// and rows 60 to 63 get hidden keys 60 to 63.
TBALANCE& FillRow(TBalanceTable& balances, TSortTable& sortKeys, int r) {
    const size_t need = static_cast<size_t>(r) + 1;
    if (balances.size() < need) {
        const size_t from = balances.size();
        balances.resize(need);
        if (sortKeys.size() < need) sortKeys.resize(need);
        for (size_t i = from; i < need; ++i) sortKeys[i] = TQSORT{kHiddenSortKey, static_cast<int32_t>(i)};
    }
    return balances[static_cast<size_t>(r)];
}

void ReadSubAccounts(TFbQuery& q, const TTrialBalanceColumns& cols, TBALANCE& row, int expected) {
    if (!cols.HCODE || !cols.HNAME) return;
    // The slot count is fixed only on the first call for a row, when HOJCNT is 0. Example: 3
    // registered sub-accounts and a current row of the same account with a blank HCODE give 4
    // slots.
    if (row.HOJCNT == 0) {
        if (!q.Eof() && TrimBlank(cols.HCODE->AsString()).empty() && cols.KCODE->AsString() == row.KMKREC.KCODE)
            ++expected;
        row.HOJCNT = expected;
        row.HOJLIST.assign(static_cast<size_t>(expected), THOJOUTIWAKE{});
    }
    const int slots = row.HOJCNT;
    int read = 0;
    // The loop stops at the slot count, at the end of the data or at another account's row, and
    // leaves the query there for the caller. AddPeriodAmounts adds to what the slot already holds.
    while (read < slots && !q.Eof() && cols.KCODE->AsString() == row.KMKREC.KCODE) {
        THOJOUTIWAKE& sub = row.HOJLIST[static_cast<size_t>(read)];
        sub.HCODE = cols.HCODE->AsString();
        sub.HNAME = cols.HNAME->AsString();
        AddPeriodAmounts(sub, cols);
        ComputeRunningBalances(sub, row.KMKREC.TAISHAKU);
        ++read;
        q.Next();
    }
    if (read < slots) {
        // Fewer rows than registered: keep what was read, so no entry goes out without its code.
        row.HOJCNT = read;
        row.HOJLIST.resize(static_cast<size_t>(read));
    }
}

// The group comes first, so accounts sort by group and then by their four-byte user code.
std::string AccountSortKey(const std::string& group, const std::string& userCode) {
    return ToCp932(group, "GROUPM2") + MakeKeyCode(ToCp932(userCode, "USERCODE"), 4);
}

// "%2.2d" writes at least two digits: 5 gives "05" and 123 gives "123".
std::string RecordSortKey(const std::string& group, int subRec) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%2.2d", subRec);
    return ToCp932(group, "GROUPM") + digits;
}

namespace {

// Sums the opening balance and each period's debits and credits. The running balances are then
// rebuilt from the sums with the target's direction.
template <typename Rec>
void AddRecord(Rec& to, const Rec& from, int taishaku) {
    to.KAISIZAN += from.KAISIZAN;
    to.KAISIZAN3 = to.KAISIZAN;
    for (int n = 1; n <= 16; ++n) {
        to.KAR[n] += from.KAR[n];
        to.KAS[n] += from.KAS[n];
    }
    ComputeRunningBalances(to, taishaku);
}

}  // namespace

int MergeTrialBalance(TBalanceTable& target, TSortTable& targetKeys, int targetLast, const TBalanceTable& source,
                      const TSortTable& sourceKeys, int sourceLast, int first) {
    // emplace keeps the first target row when an account code occurs twice.
    std::map<std::string, int> rowOfCode;
    for (int r = first; r <= targetLast; ++r) rowOfCode.emplace(target[static_cast<size_t>(r)].KMKREC.KCODE, r);
    for (int s = first; s <= sourceLast; ++s) {
        const TBALANCE& from = source[static_cast<size_t>(s)];
        const auto it = rowOfCode.find(from.KMKREC.KCODE);
        if (it == rowOfCode.end()) {
            // A source account the target lacks is copied after the last row with its sort key.
            // Its code is registered, so a later source row with the same code merges into it.
            // Example: with targetLast 60 the account goes to row 61 and 61 is returned.
            const int r = ++targetLast;
            FillRow(target, targetKeys, r) = from;
            targetKeys[static_cast<size_t>(r)].SORTKEY = sourceKeys[static_cast<size_t>(s)].SORTKEY;
            rowOfCode.emplace(from.KMKREC.KCODE, r);
            continue;
        }
        TBALANCE& to = target[static_cast<size_t>(it->second)];
        const int dir = to.KMKREC.TAISHAKU;
        AddRecord(to, from, dir);
        for (const THOJOUTIWAKE& sub : from.HOJLIST) {
            THOJOUTIWAKE* match = nullptr;
            // When several target sub-accounts share an HCODE, the last one receives the amounts.
            for (auto& existing : to.HOJLIST)
                if (existing.HCODE == sub.HCODE) match = &existing;
            if (match) {
                AddRecord(*match, sub, dir);
            } else {
                to.HOJLIST.push_back(sub);
                to.HOJCNT = static_cast<int32_t>(to.HOJLIST.size());
            }
        }
    }
    return targetLast;
}

}  // namespace rendo
