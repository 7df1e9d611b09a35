/*
 * Computes range figures of balance rows for periods s..e. The range is first resolved into 1..16.
 * Each account and its sub-accounts then get opening, debit and credit sums and a previous-year
 * figure, then closings and shares, and accounts are added into totals by direction.
 * ComputeClosing reads OPENBAL, DEBITSUM and CREDITSUM as earlier steps left them.
 */
#include "RangeFigures.h"

#include <algorithm>


namespace rendo {

void ResolvePeriodRange(int rangeKind, int& s, int& e, const std::function<void(const std::string&)>& showError) {
    if (s < 1 && rangeKind == 0 && showError)
        showError("期間番号は「1～16」です。 [" + std::to_string(s) + "-" + std::to_string(e) + "]");
    switch (rangeKind) {
        case 1: s = 1, e = 4; break;
        case 2: s = 5, e = 8; break;
        case 3: s = 9, e = 12; break;
        case 4: s = 13, e = 16; break;
        case 5: s = 1, e = 8; break;
        case 6: s = 9, e = 16; break;
        default: break;
    }
    // e is kept at least s: kind 0 with 0..20 gives 1..16, and 10..3 gives 10..10.
    s = std::clamp(s, kFirstPeriod, kLastPeriod);
    e = std::clamp(e, s, kLastPeriod);
}

void ClearRangeFigures(TBalanceTable& balances) {
    for (auto& row : balances) {
        row.OPENBAL = row.DEBITSUM = row.CREDITSUM = row.CLOSEBAL = row.RATIO = row.PRIORBAL = Money();
        for (auto& sub : row.HOJLIST) sub.OPENBAL = sub.DEBITSUM = sub.CREDITSUM = sub.CLOSEBAL = Money();
    }
}

namespace {

template <typename Rec>
void OpeningAndSums(Rec& rec, int taishaku, bool noCarryForward, int s, int e) {
    // Without carry-forward, OPENBAL keeps its value. Otherwise KAISIZAN 1000 plus a period-1
    // debit of 300 and credit of 100 in direction 1 gives 1200 for s = 2.
    if (!noCarryForward) {
        Money open = rec.KAISIZAN;
        for (int l = 1; l < s; ++l) open += NetMovement(taishaku, rec.KAR[l], rec.KAS[l]);
        rec.OPENBAL = open;
    }
    Money debit, credit;
    for (int l = s; l <= e; ++l) {
        debit += rec.KAR[l];
        credit += rec.KAS[l];
    }
    rec.DEBITSUM = debit;
    rec.CREDITSUM = credit;
}

template <typename Rec>
Money Closing(const Rec& rec, int taishaku) {
    return IsDebitDirection(taishaku) ? rec.OPENBAL + rec.DEBITSUM - rec.CREDITSUM
                                      : rec.OPENBAL + rec.CREDITSUM - rec.DEBITSUM;
}

}  // namespace

void ComputeRangeFigures(TBALANCE& row, bool noCarryForward, int s, int e, bool priorMovement) {
    const int dir = row.KMKREC.TAISHAKU;
    OpeningAndSums(row, dir, noCarryForward, s, e);
    for (auto& sub : row.HOJLIST) OpeningAndSums(sub, dir, noCarryForward, s, e);
    if (priorMovement) {
        Money movement;
        // Previous-year period p sits at index p-16, so s = 5, e = 8 sums NET[-11..-8], and e = 16
        // otherwise reads CUM[0].
        for (int t = s - 16; t <= e - 16; ++t) movement += row.NET[t];
        row.PRIORBAL = movement;
    } else {
        row.PRIORBAL = row.CUM[e - 16];
    }
}

void ClearOpening(TBALANCE& row) {
    row.OPENBAL = Money();
    for (auto& sub : row.HOJLIST) sub.OPENBAL = Money();
}

void ComputeClosing(TBALANCE& row) {
    const int dir = row.KMKREC.TAISHAKU;
    row.CLOSEBAL = Closing(row, dir);
    for (auto& sub : row.HOJLIST) {
        sub.CLOSEBAL = Closing(sub, dir);
        sub.RATIO = row.CLOSEBAL.IsZero() ? Money() : LimitedRatio(sub.CLOSEBAL, row.CLOSEBAL);
    }
}

void AddIntoTotal(TBALANCE& total, const TBALANCE& account, bool withPrior) {
    const int dir = account.KMKREC.TAISHAKU;
    ++total.SUMCOUNT;
    total.DEBITSUM += account.DEBITSUM;
    total.CREDITSUM += account.CREDITSUM;
    // The total ends with the direction of the last account added.
    total.KMKREC.TAISHAKU = dir;
    if (dir == 1 || dir == 3) {
        total.OPENBAL += account.OPENBAL;
        total.CLOSEBAL += account.CLOSEBAL;
        if (withPrior) total.PRIORBAL += account.PRIORBAL;
    } else if (dir == 2 || dir == 4) {
        total.OPENBAL -= account.OPENBAL;
        total.CLOSEBAL -= account.CLOSEBAL;
        if (withPrior) total.PRIORBAL -= account.PRIORBAL;
    }
}

}  // namespace rendo
