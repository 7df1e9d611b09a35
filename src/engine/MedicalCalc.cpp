/*
 * Computes the period figures of a medical-chart balance table. It resolves the period range and
 * derives each account row's range figures and closing balance; for part-year ranges it first
 * moves earlier profit and loss into the brought-forward account. It then fills the total rows 1
 * to 53 by group-code ranges and by fixed row formulas. Last, it renames sign-dependent captions
 * and sets each row's share of its statement total. Account rows start at kMedicalFirstAccountRow,
 * and the formulas name total rows by their fixed numbers. Order matters: closings must exist
 * before totals gather them, and each formula reads rows already assigned above it.
 */
#include <charconv>
#include <initializer_list>
#include <utility>

#include "CalcPeriodBalances.h"
#include "RangeFigures.h"

namespace rendo {

namespace {

constexpr int kLastMedicalTotalRow = 53;

// How the totals are grouped: 1 by the accounts' first group codes, 2 by the medical chart's own
// group codes (held in the third group field).
int GroupingMode(int mask, bool& known) {
    // known is cleared only for an unlisted mask, and mode 1 is still returned, so the calculation
    // can go on after the caller reports it.
    known = true;
    switch (mask) {
        case 0: case 1: case 8: case 16: case 255: return 1;
        case 2: case 4: return 2;
        default: known = false; return 1;
    }
}

using Terms = std::initializer_list<std::pair<int, int>>;

// The four figures of a row (opening, debits, credits, closing), summed together.
struct Sum4 {
    Money o, d, c, cl;
};

// Each term adds its row when the sign is positive and subtracts it otherwise. For example, {{11,
// 1}, {14, -1}} gives row 11 minus row 14 in all four figures. Money's += and -= throw
// MoneyOverflow rather than wrap.
Sum4 SumOf(const TBalanceTable& b, Terms terms) {
    Sum4 s;
    for (auto [row, sign] : terms) {
        const TBALANCE& r = b[static_cast<size_t>(row)];
        if (sign > 0) {
            s.o += r.OPENBAL, s.d += r.DEBITSUM, s.c += r.CREDITSUM, s.cl += r.CLOSEBAL;
        } else {
            s.o -= r.OPENBAL, s.d -= r.DEBITSUM, s.c -= r.CREDITSUM, s.cl -= r.CLOSEBAL;
        }
    }
    return s;
}

// The whole sum is taken before anything is written, so the target may be one of its own terms:
// {{2, 1}, {1, 1}} adds row 1 onto row 2's current figures.
void Assign(TBalanceTable& b, int x, Terms terms) {
    const Sum4 s = SumOf(b, terms);
    TBALANCE& t = b[static_cast<size_t>(x)];
    t.OPENBAL = s.o, t.DEBITSUM = s.d, t.CREDITSUM = s.c, t.CLOSEBAL = s.cl;
}

// A computed line: no debits, and the change of its balance as credits.
void AsComputedLine(TBALANCE& t) {
    t.DEBITSUM = Money();
    t.CREDITSUM = t.CLOSEBAL - t.OPENBAL;
}

void AssignComputed(TBalanceTable& b, int x, Terms terms) {
    Assign(b, x, terms);
    AsComputedLine(b[static_cast<size_t>(x)]);
}

// Row x gains row `other` both in its figures and in its SUMCOUNT.
void AssignCategory(TBalanceTable& b, int x, int other) {
    Assign(b, x, {{other, 1}, {x, 1}});
    b[static_cast<size_t>(x)].SUMCOUNT += b[static_cast<size_t>(other)].SUMCOUNT;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A group code as a whole number, 0 when it is not one.
int GroupNumber(const std::string& group) {
    int value = 0;
    const auto [end, ec] = std::from_chars(group.data(), group.data() + group.size(), value);
    // Partial or failed parses give 0: "12a", an empty string and text with a leading space all
    // return 0.
    if (ec != std::errc() || end != group.data() + group.size()) return 0;
    return value;
}

// Group codes whose caption is chosen by the sign of the row's closing balance.
bool IsSignedCaptionGroup(const std::string& g) {
    for (const char* c : {"3480", "6950", "7300", "8300", "9280", "9380", "9600"})
        if (g == c) return true;
    return false;
}

}  // namespace

void CalcMedicalPeriodBalances(TBalanceTable& b, const TCalcEnv& env, int noCarryForward, int rangeKind, int s, int e,
                               int jigyouMask) {
    // The table must hold at least one account row past the total rows.
    if (b.size() <= kMedicalFirstAccountRow) throw std::invalid_argument("CalcPeriodBalances: table too small");
    bool knownMask = true;
    const int mode = GroupingMode(jigyouMask, knownMask);
    // An unknown mask is only reported, and the totals are still grouped as mode 1.
    if (!knownMask && env.showError) env.showError("事業区分の設定が必要です。");
    ResolvePeriodRange(rangeKind, s, e, env.showError);
    // A short year has no periods after its last month: ranges that run past it end with the
    // year-end adjustment period.
    if (rangeKind > 0 && PeriodOfFiscalMonth0(env.accInf.YearMonths) < e) e = kLastPeriod;
    // Range figures from an earlier run are cleared first so that they do not add into this one.
    ClearRangeFigures(b);

    // For range kinds other than 0, 1 and 5, profit-and-loss rows ("P") also take in prior
    // movement.
    const bool priorMovementForPL = !(rangeKind == 0 || rangeKind == 1 || rangeKind == 5);
    for (size_t i = kMedicalFirstAccountRow; i < b.size(); ++i) {
        TBALANCE& row = b[i];
        ComputeRangeFigures(row, noCarryForward == 1, s, e, priorMovementForPL && row.KMKREC.BSPL == "P");
    }

    if (IsPartYearRangeKind(rangeKind)) {
        // The profit and loss of the earlier periods moves into the profit brought forward.
        Money assets, equity;
        for (size_t i = kMedicalFirstAccountRow; i < b.size(); ++i) {
            const TBALANCE& row = b[i];
            const std::string& g = row.KMKREC.GROUPM1;
            const int dir = row.KMKREC.TAISHAKU;
            // Groups compare as text. Below "2000" counts on the assets side, "2000" up to "4000"
            // on the other side, and rows from "4000" are left out.
            if (g < "2000") {
                // Directions 1 and 4 add to the side, and any other direction subtracts.
                if (dir == 1 || dir == 4)
                    assets += row.OPENBAL;
                else
                    assets -= row.OPENBAL;
            } else if (g < "4000") {
                if (dir == 2 || dir == 3)
                    equity += row.OPENBAL;
                else
                    equity -= row.OPENBAL;
            }
        }
        // Openings are cleared only after both sums are taken, so the sums still see the
        // profit-and-loss openings.
        for (size_t i = kMedicalFirstAccountRow; i < b.size(); ++i)
            if (b[i].KMKREC.BSPL == "P") ClearOpening(b[i]);
        const std::string& broughtForward = env.accInf.KurikosiRiekiKamoku.KCODE;
        // With no brought-forward account code, the difference is not placed anywhere.
        if (!broughtForward.empty()) {
            for (size_t i = kMedicalFirstAccountRow; i < b.size(); ++i) {
                if (b[i].KMKREC.KCODE == broughtForward) {
                    // For example, assets 1000 and equity 800 give an opening of 200.
                    b[i].OPENBAL = assets - equity;
                    break;
                }
            }
        }
    }
    // Closings are computed only after every opening is final, including the brought-forward one.
    for (size_t i = kMedicalFirstAccountRow; i < b.size(); ++i) ComputeClosing(b[i]);

    // Accounts into total rows: each total row takes the accounts whose group lies between the
    // previous total row's code and its own.
    std::string lowerBound = "1000";
    // Bounds are exclusive. With total codes "1100" then "1200", the second total takes "1150" but
    // not "1100" itself, and an account whose group equals a total's code goes into no total.
    for (int k = 1; k <= kLastMedicalTotalRow; ++k) {
        TBALANCE& total = b[static_cast<size_t>(k)];
        total.SUMCOUNT = 0;
        // A total row with no group keeps its SUMCOUNT reset, and it does not move the lower
        // bound.
        if (total.KMKREC.GROUPM1.empty()) continue;
        const std::string& upper = mode == 1 ? total.KMKREC.GROUPM1 : total.KMKREC.SUMGROUP1;
        for (size_t i = kMedicalFirstAccountRow; i < b.size(); ++i) {
            const std::string& g = mode == 1 ? b[i].KMKREC.GROUPM1 : b[i].KMKREC.SUMGROUP1;
            if (g > lowerBound && g < upper) AddIntoTotal(total, b[i], false);
        }
        // The next lower bound comes from GROUPM1 in both modes.
        lowerBound = total.KMKREC.GROUPM1;
    }

    // Fixed formulas in dependency order: every term on the right is either final already or the
    // target's own loaded figures.
    Assign(b, 2, {{2, 1}, {1, 1}});
    Assign(b, 5, {{2, 1}, {3, 1}, {4, 1}});
    Assign(b, 9, {{6, 1}, {7, 1}, {8, 1}});
    Assign(b, 11, {{5, 1}, {9, 1}, {10, 1}});
    Assign(b, 14, {{12, 1}, {13, 1}});
    {
        // Row 19 takes only the net balances and then derives its credits from them. Its own
        // debits and credits from the sum are dropped.
        const Sum4 net = SumOf(b, {{11, 1}, {14, -1}, {15, -1}, {16, -1}, {17, -1}, {18, -1}, {22, -1}});
        b[19].OPENBAL = net.o;
        b[19].CLOSEBAL = net.cl;
        AsComputedLine(b[19]);
    }
    Assign(b, 21, {{18, 1}, {19, 1}});
    Assign(b, 23, {{15, 1}, {16, 1}, {17, 1}, {21, 1}, {22, 1}});
    Assign(b, 24, {{14, 1}, {23, 1}});
    AssignCategory(b, 26, 25);
    AssignCategory(b, 28, 27);
    AssignCategory(b, 30, 29);
    Assign(b, 32, {{26, 1}, {28, 1}, {30, 1}, {31, 1}});
    Assign(b, 41, {{33, 1}, {34, 1}, {35, 1}, {36, 1}, {37, 1}, {38, 1}, {39, 1}, {40, 1}});
    // Computed lines keep the summed balances and replace debits and credits with the balance
    // change.
    AssignComputed(b, 42, {{32, 1}, {41, -1}});
    AssignComputed(b, 45, {{42, 1}, {43, 1}, {44, -1}});
    AssignComputed(b, 48, {{45, 1}, {46, 1}, {47, -1}});
    // Row 49 becomes row 48 minus row 49's figures as they stood before this assignment.
    AssignComputed(b, 49, {{48, 1}, {49, -1}});
    AssignComputed(b, 50, {{49, 1}, {50, 1}});
    AssignComputed(b, 53, {{50, 1}, {51, 1}, {52, -1}});
    // Row 20 mirrors row 49, copied only after row 49 is final.
    b[20].OPENBAL = b[49].OPENBAL, b[20].DEBITSUM = b[49].DEBITSUM;
    b[20].CREDITSUM = b[49].CREDITSUM, b[20].CLOSEBAL = b[49].CLOSEBAL;
    // Only the closing of row 54 is set.
    b[54].CLOSEBAL = b[49].CLOSEBAL - b[45].CLOSEBAL - b[46].CLOSEBAL;

    // The three reference totals are read after every formula has run.
    const Money assetsTotal = b[11].CLOSEBAL;
    const Money liabilitiesTotal = b[24].CLOSEBAL;
    const Money revenueTotal = b[32].CLOSEBAL;
    const bool allCategories = jigyouMask == 0 || jigyouMask == 255;
    for (auto& row : b) {
        TKMKREC& k = row.KMKREC;
        // Only caption rows (empty KCODE) of the signed groups are renamed, and only when a
        // caption source exists and its entry has MODIFY 1.
        if (k.KCODE.empty() && IsSignedCaptionGroup(k.GROUPM2) && env.captions) {
            if (const auto caption = env.captions->FindForMask(jigyouMask, k.GROUPM2); caption && caption->MODIFY == 1) {
                // A closing of exactly zero takes the plus name.
                k.KNAME = row.CLOSEBAL >= Money() ? caption->PLUSNAME : caption->MINUSNAME;
                if (allCategories) ReplaceAll(k.KNAME, "医業", "事業");
            }
        }
        // A group that is not a number gives 0, which falls outside every range below, so the
        // row's RATIO is left unchanged.
        const int group = GroupNumber(mode == 1 ? k.GROUPM1 : k.SUMGROUP1);
        Money reference;
        if (group >= 1000 && group <= 1900)
            reference = assetsTotal;
        else if (group >= 2000 && group <= 3900)
            reference = liabilitiesTotal;
        else if (group >= 4000 && group <= 9500)
            reference = revenueTotal;
        else
            continue;
        // A zero reference leaves RATIO unchanged. Otherwise LimitedRatio caps the share at -999.0
        // to 9999.0 percent.
        if (!reference.IsZero()) row.RATIO = LimitedRatio(row.CLOSEBAL, reference);
    }
}

}  // namespace rendo
