/*
 * Prepares and orders the balance and sort tables and builds fixed-width CP932 sort keys.
 * InitBalanceTables clears each balance row and links sort entry i to row i under the hidden key.
 * SortBalanceKeys then orders a range of entries by key. MakeKeyCode forms keys that never keep
 * half of a two-byte character.
 */
#include "BalanceTables.h"

#include <algorithm>
#include <stdexcept>

#include "Cp932.h"

namespace rendo {

// The four kept fields are saved, the row is replaced by a default one, and the saved values are
// written back.
void ResetBalanceRow(TBALANCE& row) {
    const int32_t sumCount = row.SUMCOUNT;
    const int32_t mstRec = row.MSTREC;
    const int32_t subRec = row.SUBREC;
    const Money priorBal = row.PRIORBAL;
    // Sub-accounts go too: a row that gets none in the next load must not carry the last load's.
    row = TBALANCE{};
    row.SUMCOUNT = sumCount;
    row.MSTREC = mstRec;
    row.SUBREC = subRec;
    row.PRIORBAL = priorBal;
}

void InitBalanceTables(TBalanceTable& balances, TSortTable& sortKeys) {
    if (sortKeys.size() < balances.size())
        throw std::invalid_argument("InitBalanceTables: sort table smaller than balance table");
    for (size_t i = 0; i < balances.size(); ++i) {
        ResetBalanceRow(balances[i]);
        sortKeys[i].SORTKEY = kHiddenSortKey;
        sortKeys[i].BALINDEX = static_cast<int32_t>(i);
    }
}

void SortBalanceKeys(TSortTable& sortKeys, int first, int last) {
    // An out-of-range or single-entry range does nothing; last is inclusive, hence the +1 below.
    if (first < 0 || last >= static_cast<int>(sortKeys.size()) || first >= last) return;
    // std::string compares through char_traits<char>, which orders as unsigned bytes.
    std::sort(sortKeys.begin() + first, sortKeys.begin() + last + 1,
              [](const TQSORT& a, const TQSORT& b) { return a.SORTKEY < b.SORTKEY; });
}

namespace {

bool IsCp932TrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

}  // namespace

std::string MakeKeyCode(std::string_view cp932, int n) {
    if (n <= 0) return {};
    // Example: "AB" with n 4 gives "AB  "; a longer text is cut to n bytes.
    std::string key(cp932.substr(0, static_cast<size_t>(n)));
    key.resize(static_cast<size_t>(n), ' ');
    for (size_t i = 0; i < key.size(); ++i) {
        if (!IsCp932LeadByte(static_cast<unsigned char>(key[i]))) continue;
        // Example: 'A', then a lead byte and its trail byte, with n 2 gives "A ".
        if (i + 1 == key.size()) {
            key[i] = ' ';  // the limit cut the character in two
        } else if (IsCp932TrailByte(static_cast<unsigned char>(key[i + 1]))) {
            // A valid pair is skipped whole, so its second byte is never taken for a lead byte.
            ++i;
        } else {
            key[i] = ' ';
            key[i + 1] = ' ';
            ++i;
        }
    }
    return key;
}

}  // namespace rendo
