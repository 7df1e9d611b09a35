/*
 * Derives every total row of the balance table from its account rows, separately for each NET and
 * CUM index -32..16 and each budget slot, and then the per-period shares. For each figure, Totals
 * picks the general or medical rule. Accounts are first added by group range, with their
 * direction's sign, into first-level total rows. A fixed cascade of Set calls then combines total
 * rows, each step reading what earlier steps wrote. PeriodShares runs last because it reads the
 * finished CUM of the reference rows.
 */
#include <charconv>
#include <initializer_list>
#include <utility>

#include "CalcPeriodBalances.h"
#include "PastAndBudgetLoad.h"
#include "TotalGroupRanges.h"

// Totals of every period index and budget period. The statements' grouping and cascade are
// linear, so they are applied figure by figure: a total's running balance then still equals its
// previous balance plus its movement.
namespace rendo {

namespace {

using Terms = std::initializer_list<std::pair<int, int>>;

// A positive sign adds and any other subtracts: {{28,1},{30,-1}} over 500 and 320 gives 180.
template <typename Get>
Money SumOf(TBalanceTable& b, Terms terms, Get get) {
    Money sum;
    for (auto [row, sign] : terms) {
        if (sign > 0)
            sum += get(b[static_cast<size_t>(row)]);
        else
            sum -= get(b[static_cast<size_t>(row)]);
    }
    return sum;
}

// The sum is taken before assigning, so a target may list itself: Set(b, 2, {{2,1},{1,1}}) adds
// row 1 to row 2's own value.
template <typename Get>
void Set(TBalanceTable& b, int x, Terms terms, Get get) {
    const Money sum = SumOf(b, terms, get);
    get(b[static_cast<size_t>(x)]) = sum;
}

// Directions 1 and 3 add, 2 and 4 subtract, and any other direction leaves the total unchanged.
template <typename Get>
void AddSigned(Money& total, TBALANCE& account, Get get) {
    const int dir = account.KMKREC.TAISHAKU;
    const Money value = get(account);
    if (dir == 1 || dir == 3)
        total += value;
    else if (dir == 2 || dir == 4)
        total -= value;
}

template <typename Get>
void GeneralTotals(TBalanceTable& b, const TACCINF& info, Get get) {
    for (size_t x = 1; x < kGeneralFirstAccountRow; ++x) get(b[x]) = Money();
    size_t retained = 0;
    for (size_t i = kGeneralFirstAccountRow; i < b.size(); ++i) {
        const std::string& g = b[i].KMKREC.GROUPM2;
        // A "3340" account is zeroed and takes no part in the ranges. The last such row is
        // remembered for the DATATYPE 1 branch to fill.
        if (g == "3340") {
            get(b[i]) = Money();
            retained = i;
            continue;
        }
        for (const auto& r : kTotalRanges) {
            // The first range whose bounds strictly enclose the group, compared as strings, takes
            // the account. A group on a bound or outside every range is added nowhere.
            if (g > r.above && g < r.below) {
                AddSigned(get(b[static_cast<size_t>(r.row)]), b[i], get);
                break;
            }
        }
    }
    Set(b, 2, {{2, 1}, {1, 1}}, get);
    Set(b, 5, {{2, 1}, {3, 1}, {4, 1}}, get);
    Set(b, 9, {{6, 1}, {7, 1}, {8, 1}}, get);
    Set(b, 11, {{5, 1}, {9, 1}, {10, 1}}, get);
    Set(b, 15, {{12, 1}, {13, 1}, {14, 1}}, get);
    Set(b, 19, {{17, 1}, {18, 1}}, get);
    // The remembered row gets row 11 less rows 15, 16, 19, 20, 21, 23, 24 and 25, as they stand
    // before rows 22, 23 and 26 are set. The same amount is also added into row 21.
    if (info.DATATYPE == 1) {
        get(b[retained]) = SumOf(b, {{11, 1}, {15, -1}, {16, -1}, {19, -1}, {20, -1}, {21, -1}, {23, -1}, {24, -1}, {25, -1}}, get);
        get(b[21]) += get(b[retained]);
        Set(b, 22, {{20, 1}, {21, 1}}, get);
        Set(b, 23, {{23, 1}, {16, 1}, {19, 1}, {22, 1}}, get);
        Set(b, 26, {{23, 1}, {24, 1}, {25, 1}}, get);
    } else {
        Set(b, 22, {{20, 1}, {21, 1}}, get);
        Set(b, 23, {{11, 1}, {15, -1}, {16, -1}, {19, -1}, {22, -1}}, get);
        Set(b, 26, {{16, 1}, {19, 1}, {22, 1}, {23, 1}}, get);
    }
    Set(b, 27, {{15, 1}, {26, 1}}, get);
    Set(b, 35, {{31, 1}, {32, 1}, {46, 1}, {33, 1}, {34, 1}}, get);
    // Row 30 is set before row 29 is replaced, so it adds row 29's scanned value.
    Set(b, 30, {{29, 1}, {35, 1}, {30, 1}}, get);
    Set(b, 29, {{35, 1}}, get);
    Set(b, 36, {{28, 1}, {30, -1}}, get);
    Set(b, 38, {{36, 1}, {37, -1}}, get);
    Set(b, 41, {{38, 1}, {39, 1}, {40, -1}}, get);
    Set(b, 44, {{41, 1}, {42, 1}, {43, -1}}, get);
    Set(b, 45, {{44, 1}, {45, -1}}, get);
}

template <typename Get>
void MedicalTotals(TBalanceTable& b, int mode, Get get) {
    // A total takes the accounts strictly between the previous non-empty total's GROUPM1 and its
    // own bound: with "1100" before and "1500", group "1200" counts, but "1100" and "1500" do not.
    // Mode 2 compares SUMGROUP1 instead, yet the lower bound always follows GROUPM1.
    std::string lowerBound = "1000";
    for (size_t k = 1; k <= 53; ++k) {
        get(b[k]) = Money();
        const TKMKREC& total = b[k].KMKREC;
        // A total with empty GROUPM1 stays zero and leaves the lower bound where it was.
        if (total.GROUPM1.empty()) continue;
        const std::string& upper = mode == 1 ? total.GROUPM1 : total.SUMGROUP1;
        for (size_t i = kMedicalFirstAccountRow; i < b.size(); ++i) {
            const std::string& g = mode == 1 ? b[i].KMKREC.GROUPM1 : b[i].KMKREC.SUMGROUP1;
            if (g > lowerBound && g < upper) AddSigned(get(b[k]), b[i], get);
        }
        lowerBound = total.GROUPM1;
    }
    Set(b, 2, {{2, 1}, {1, 1}}, get);
    Set(b, 5, {{2, 1}, {3, 1}, {4, 1}}, get);
    Set(b, 9, {{6, 1}, {7, 1}, {8, 1}}, get);
    Set(b, 11, {{5, 1}, {9, 1}, {10, 1}}, get);
    Set(b, 14, {{12, 1}, {13, 1}}, get);
    Set(b, 19, {{11, 1}, {14, -1}, {15, -1}, {16, -1}, {17, -1}, {18, -1}, {22, -1}}, get);
    Set(b, 21, {{18, 1}, {19, 1}}, get);
    Set(b, 23, {{15, 1}, {16, 1}, {17, 1}, {21, 1}, {22, 1}}, get);
    Set(b, 24, {{14, 1}, {23, 1}}, get);
    Set(b, 26, {{25, 1}, {26, 1}}, get);
    Set(b, 28, {{27, 1}, {28, 1}}, get);
    Set(b, 30, {{29, 1}, {30, 1}}, get);
    Set(b, 32, {{26, 1}, {28, 1}, {30, 1}, {31, 1}}, get);
    Set(b, 41, {{33, 1}, {34, 1}, {35, 1}, {36, 1}, {37, 1}, {38, 1}, {39, 1}, {40, 1}}, get);
    Set(b, 42, {{32, 1}, {41, -1}}, get);
    Set(b, 45, {{42, 1}, {43, 1}, {44, -1}}, get);
    Set(b, 48, {{45, 1}, {46, 1}, {47, -1}}, get);
    Set(b, 49, {{48, 1}, {49, -1}}, get);
    Set(b, 50, {{49, 1}, {50, 1}}, get);
    Set(b, 53, {{50, 1}, {51, 1}, {52, -1}}, get);
    // Rows 20 and 54 come after row 49's own Set, so they read its final value.
    Set(b, 20, {{49, 1}}, get);
    Set(b, 54, {{49, 1}, {45, -1}, {46, -1}}, get);
}

// The whole string must be an integer: "1500" gives 1500, while "15a0" and an empty string give 0.
int GroupNumber(const std::string& group) {
    int value = 0;
    const auto [end, ec] = std::from_chars(group.data(), group.data() + group.size(), value);
    return ec == std::errc() && end == group.data() + group.size() ? value : 0;
}

// Share of each row's balance at the end of each period in its statement's reference total.
void PeriodShares(TBalanceTable& b, bool medical, int mode) {
    const int assetsRow = 11;
    const int liabilitiesRow = medical ? 24 : 27;
    const int revenueRow = medical ? 32 : 28;
    for (auto& row : b) {
        int reference = 0;
        if (medical) {
            // Medical groups compare as numbers over inclusive ranges, while general groups
            // compare as strings, exclusive except for the upper bound "8400".
            const int g = GroupNumber(mode == 1 ? row.KMKREC.GROUPM1 : row.KMKREC.SUMGROUP1);
            reference = g >= 1000 && g <= 1900 ? assetsRow : g >= 2000 && g <= 3900 ? liabilitiesRow
                      : g >= 4000 && g <= 9500 ? revenueRow : 0;
        } else {
            const std::string& g = row.KMKREC.GROUPM2;
            reference = g > "1000" && g < "1900" ? assetsRow : g > "2000" && g < "3900" ? liabilitiesRow
                      : g > "4000" && g <= "8400" ? revenueRow : 0;
        }
        row.PRATIO.Clear();
        if (reference == 0) continue;
        const TBALANCE& ref = b[static_cast<size_t>(reference)];
        // A share is written only where the reference's running balance is nonzero; elsewhere
        // PRATIO stays cleared.
        for (int t = kPeriodIndexMin; t <= kLastPeriod; ++t)
            if (!ref.CUM[t].IsZero()) row.PRATIO[t] = LimitedRatio(row.CUM[t], ref.CUM[t]);
    }
    // In the general layout, the three reference rows are then set to 100 at every index, whatever
    // the loop gave them.
    if (!medical) {
        for (int x : {assetsRow, liabilitiesRow, revenueRow})
            for (int t = kPeriodIndexMin; t <= kLastPeriod; ++t) b[static_cast<size_t>(x)].PRATIO[t] = Money::FromUnits(100);
    }
}

template <typename Get>
void Totals(TBalanceTable& b, const TACCINF& info, int mode, Get get) {
    if (info.MedicalMode)
        MedicalTotals(b, mode, get);
    else
        GeneralTotals(b, info, get);
}

}  // namespace

void BuildPeriodTotals(TBalanceTable& b, const TACCINF& info, int jigyouMask) {
    const size_t first = info.MedicalMode ? kMedicalFirstAccountRow : kGeneralFirstAccountRow;
    if (b.size() <= first) return;
    // Mask 2 or 4 groups medical accounts by SUMGROUP1 (mode 2); any other mask groups them by
    // GROUPM1.
    const int mode = (jigyouMask == 2 || jigyouMask == 4) ? 2 : 1;
    for (int t = kPeriodIndexMin; t <= kLastPeriod; ++t) {
        Totals(b, info, mode, [t](TBALANCE& r) -> Money& { return r.NET[t]; });
        Totals(b, info, mode, [t](TBALANCE& r) -> Money& { return r.CUM[t]; });
    }
    for (size_t n = 0; n < 20; ++n) Totals(b, info, mode, [n](TBALANCE& r) -> Money& { return r.YOSAN[n]; });
    for (size_t n = 0; n < 16; ++n) {
        Totals(b, info, mode, [n](TBALANCE& r) -> Money& { return r.YOSANX1[n]; });
        Totals(b, info, mode, [n](TBALANCE& r) -> Money& { return r.YOSANX2[n]; });
        Totals(b, info, mode, [n](TBALANCE& r) -> Money& { return r.YOSANX3[n]; });
    }
    PeriodShares(b, info.MedicalMode, mode);
}

}  // namespace rendo
