/*
 * Turns the loaded per-period figures of a trial-balance table into the figures of one period
 * range. Each account row from kGeneralFirstAccountRow on gets its opening, movement, closing and
 * prior figures, and is summed into the fixed total row that its group range selects. Fixed
 * formulas then build the subtotals, the retained-earnings balancing figure and the profit lines,
 * in an order where each formula reads only rows already final. Captions and shares then read
 * those closing balances. For books that start after period 1, the balance-sheet openings are
 * finally replaced by the amounts carried in.
 */
#include <initializer_list>
#include <utility>

#include "CalcPeriodBalances.h"
#include "RangeFigures.h"
#include "TotalGroupRanges.h"

namespace rendo {

namespace {

// Opening balances of a data set that starts mid-year go to these rows instead.
constexpr TGroupRange kMidYearOpeningRanges[] = {
    {"1000", "1900", 11}, {"1900", "2800", 15}, {"2800", "3180", 16}, {"3180", "3210", 17},
    {"3210", "3270", 18}, {"3270", "3280", 19}, {"3280", "3310", 20}, {"3310", "3330", 21},
    {"3380", "3480", 23}, {"3480", "3580", 24}, {"3580", "3680", 25}, {"3680", "3800", 26},
};

// Returns the row of the first range whose bounds strictly contain the group, or -1. Groups
// compare as strings, so "1100" falls in ("1000", "1900") and gives 11, while a bound itself, such
// as "1900", matches no range.
template <size_t N>
int RowOfGroup(const TGroupRange (&ranges)[N], const std::string& group) {
    for (const auto& r : ranges)
        if (group > r.above && group < r.below) return r.row;
    return -1;
}


using Terms = std::initializer_list<std::pair<int, int>>;  // (row, +1 or -1)

// Row x := the signed sum of the terms, on all five figures.
void Assign(TBalanceTable& b, int x, Terms terms) {
    // The sums are collected first and written last, so x may appear among its own terms:
    // Assign(b, 2, {{2,1},{1,1}}) adds row 1 into row 2's current figures.
    Money o, d, c, cl, p;
    for (auto [row, sign] : terms) {
        const TBALANCE& r = b[static_cast<size_t>(row)];
        if (sign > 0) {
            o += r.OPENBAL, d += r.DEBITSUM, c += r.CREDITSUM, cl += r.CLOSEBAL, p += r.PRIORBAL;
        } else {
            o -= r.OPENBAL, d -= r.DEBITSUM, c -= r.CREDITSUM, cl -= r.CLOSEBAL, p -= r.PRIORBAL;
        }
    }
    TBALANCE& t = b[static_cast<size_t>(x)];
    t.OPENBAL = o, t.DEBITSUM = d, t.CREDITSUM = c, t.CLOSEBAL = cl, t.PRIORBAL = p;
}

// A computed line: its balances by the formula, no debits, and the change as credits.
void AssignBalance(TBalanceTable& b, int x, Terms terms) {
    Money o, cl, p;
    for (auto [row, sign] : terms) {
        const TBALANCE& r = b[static_cast<size_t>(row)];
        if (sign > 0) {
            o += r.OPENBAL, cl += r.CLOSEBAL, p += r.PRIORBAL;
        } else {
            o -= r.OPENBAL, cl -= r.CLOSEBAL, p -= r.PRIORBAL;
        }
    }
    TBALANCE& t = b[static_cast<size_t>(x)];
    t.OPENBAL = o, t.CLOSEBAL = cl, t.PRIORBAL = p;
    t.DEBITSUM = Money();
    // The change is shown as credits: an opening of 100 and a closing of 250 give credits of 150
    // and debits of 0.
    t.CREDITSUM = cl - o;
}

// Signed sum of the opening balances only, for the mid-year rebuild where the other figures stay
// as computed.
Money OpeningSum(const TBalanceTable& b, Terms terms) {
    Money sum;
    for (auto [row, sign] : terms) {
        if (sign > 0)
            sum += b[static_cast<size_t>(row)].OPENBAL;
        else
            sum -= b[static_cast<size_t>(row)].OPENBAL;
    }
    return sum;
}

void ProfitCaptions(TBalanceTable& b, const TCalcEnv& env) {
    if (!env.captions) return;
    // Only these five profit rows are relabelled, each looked up by its GROUPM2. Without a caption
    // source, or without a caption for the group, the row keeps its existing name.
    for (int x : {36, 38, 41, 44, 45}) {
        TBALANCE& row = b[static_cast<size_t>(x)];
        const auto caption = env.captions->Find(row.KMKREC.GROUPM2);
        if (!caption) continue;
        // MODIFY 1 picks the name by sign: a closing balance of zero or more takes PLUSNAME and a
        // negative one MINUSNAME, with "金額" appended when kingakuPlus is 1. Any other MODIFY
        // always takes PLUSNAME.
        if (caption->MODIFY == 1) {
            row.KMKREC.KNAME = row.CLOSEBAL >= Money() ? caption->PLUSNAME : caption->MINUSNAME;
            if (env.kingakuPlus == 1) row.KMKREC.KNAME += "金額";
        } else {
            row.KMKREC.KNAME = caption->PLUSNAME;
        }
    }
}

void Shares(TBalanceTable& b) {
    const Money assets = b[11].CLOSEBAL;
    const Money liabilitiesAndNetAssets = b[27].CLOSEBAL;
    const Money sales = b[28].CLOSEBAL;
    // Each row's share is its closing balance against the reference of its group band: row 11 for
    // groups between 1000 and 1900, row 27 between 2000 and 3900, and row 28 above 4000 up to
    // 8400. Rows outside every band keep their RATIO, as do rows whose reference is zero.
    for (auto& row : b) {
        const std::string& g = row.KMKREC.GROUPM2;
        Money reference;
        if (g > "1000" && g < "1900")
            reference = assets;
        else if (g > "2000" && g < "3900")
            reference = liabilitiesAndNetAssets;
        else if (g > "4000" && g <= "8400")
            reference = sales;
        else
            continue;
        if (!reference.IsZero()) row.RATIO = LimitedRatio(row.CLOSEBAL, reference);
    }
    const Money hundred = Money::FromUnits(100);
    // The three reference rows are set to 100 after the loop, replacing whatever the loop wrote
    // for them.
    b[11].RATIO = b[27].RATIO = b[28].RATIO = hundred;
}

// Bookkeeping that starts in the middle of the year: the balance sheet opens with the amounts
// carried in, not with the start of the fiscal year.
void MidYearOpening(TBalanceTable& b, const TCalcEnv& env, size_t retainedRow) {
    // The openings of the balance-sheet total rows are cleared so that the loop below can rebuild
    // them from the carried-in amounts.
    for (int x : {11, 15, 26, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27}) b[static_cast<size_t>(x)].OPENBAL = Money();
    TBALANCE* ownerDraw = nullptr;        // 1100 / 24
    TBALANCE* ownerInvestment = nullptr;  // 2100 / 22
    TBALANCE* capital = nullptr;          // 2100 / 23
    for (size_t i = kGeneralFirstAccountRow; i < b.size(); ++i) {
        TBALANCE& row = b[i];
        const std::string& g = row.KMKREC.GROUPM2;
        if (!(g > "1000" && g < "3800")) continue;
        // Each balance-sheet account opens with KISHU0. Its total row collects it signed by
        // TAISHAKU: 1 or 3 add, 2 or 4 subtract, and any other value leaves the total untouched.
        row.OPENBAL = row.KISHU0;
        const int total = RowOfGroup(kMidYearOpeningRanges, g);
        const int dir = row.KMKREC.TAISHAKU;
        if (total > 0) {
            if (dir == 1 || dir == 3)
                b[static_cast<size_t>(total)].OPENBAL += row.KISHU0;
            else if (dir == 2 || dir == 4)
                b[static_cast<size_t>(total)].OPENBAL -= row.KISHU0;
        }
        // For DATATYPE 2, the last row matching each group and sub record is remembered, to be
        // folded into capital after the loop.
        if (env.accInf.DATATYPE == 2) {
            const std::string& g1 = row.KMKREC.GROUPM1;
            if (g1 == "1100" && row.SUBREC == 24) ownerDraw = &row;
            if (g1 == "2100" && row.SUBREC == 22) ownerInvestment = &row;
            if (g1 == "2100" && row.SUBREC == 23) capital = &row;
        }
    }
    if (env.accInf.DATATYPE == 2) {
        if (capital) {
            const Money draw = ownerDraw ? ownerDraw->OPENBAL : Money();
            const Money investment = ownerInvestment ? ownerInvestment->OPENBAL : Money();
            // Capital opens at investment minus draw, plus its own opening, plus row 11 less rows
            // 15 and 16. For example, investment 500, draw 200, capital 1000 and a gap of 300 give
            // 1600. The two folded rows are then zeroed.
            capital->OPENBAL = investment - draw + capital->OPENBAL + (b[11].OPENBAL - (b[15].OPENBAL + b[16].OPENBAL));
        }
        if (ownerDraw) ownerDraw->OPENBAL = Money();
        if (ownerInvestment) ownerInvestment->OPENBAL = Money();
    } else if (env.accInf.DATATYPE == 1) {
        // For DATATYPE 1, the openings are rebuilt with the same formulas the closing figures
        // used, with the retained row again as the balancing figure.
        b[19].OPENBAL = OpeningSum(b, {{17, 1}, {18, 1}});
        TBALANCE& retained = b[retainedRow];
        retained.OPENBAL = OpeningSum(b, {{11, 1}, {15, -1}, {16, -1}, {19, -1}, {20, -1}, {21, -1}, {23, -1},
                                          {24, -1}, {25, -1}});
        b[21].OPENBAL += retained.OPENBAL;
        b[22].OPENBAL = OpeningSum(b, {{20, 1}, {21, 1}});
        b[23].OPENBAL = OpeningSum(b, {{23, 1}, {16, 1}, {19, 1}, {22, 1}});
        b[26].OPENBAL = OpeningSum(b, {{23, 1}, {24, 1}, {25, 1}});
        // Row 45's credits are reset to the retained row's closing minus its rebuilt opening.
        b[45].CREDITSUM = retained.CLOSEBAL - retained.OPENBAL;
    }
}

}  // namespace

void CalcGeneralPeriodBalances(TBalanceTable& b, const TCalcEnv& env, int noCarryForward, int rangeKind, int s,
                               int e) {
    // Every loop below starts at kGeneralFirstAccountRow, so a table without account rows is
    // rejected.
    if (b.size() <= kGeneralFirstAccountRow) throw std::invalid_argument("CalcPeriodBalances: table too small");
    ResolvePeriodRange(rangeKind, s, e, env.showError);
    ClearRangeFigures(b);

    // Profit-and-loss rows use the prior movement for every range kind except -1, 0, 1 and 5.
    const bool priorMovementForPL = !(rangeKind == -1 || rangeKind == 0 || rangeKind == 1 || rangeKind == 5);
    const int kaisino = env.accInf.KAISINO;
    // Profit-and-loss openings are cleared for part-year kinds and, for kind 7, when the range
    // starts after the first period of the books. For example, KAISINO 4 with s 6 clears them, and
    // KAISINO 4 with s 3 keeps them.
    const bool plOpensAtZero =
        IsPartYearRangeKind(rangeKind) ||
        (rangeKind == 7 && ((kaisino == 1 && s > 1) || (kaisino != 1 && kaisino < s)));
    for (size_t i = kGeneralFirstAccountRow; i < b.size(); ++i) {
        TBALANCE& row = b[i];
        const bool pl = row.KMKREC.BSPL == "P";
        ComputeRangeFigures(row, noCarryForward == 1, s, e, priorMovementForPL && pl);
        if (pl && plOpensAtZero) ClearOpening(row);
    }
    // Closing balances are computed in a second pass, once every row's range figures and cleared
    // openings are in place.
    for (size_t i = kGeneralFirstAccountRow; i < b.size(); ++i) ComputeClosing(b[i]);

    // Retained earnings brought forward are not summed: they are the figure that balances the sheet.
    size_t retainedRow = 0;
    // Every row of the retained-earnings group is zeroed and the last one becomes the balancing
    // row; with no such row, retainedRow stays 0.
    for (size_t i = kGeneralFirstAccountRow; i < b.size(); ++i) {
        if (b[i].KMKREC.GROUPM2 != kRetainedEarningsGroup) continue;
        b[i].OPENBAL = b[i].CLOSEBAL = b[i].PRIORBAL = Money();
        retainedRow = i;
    }

    // A total row counts the accounts of this calculation only, also when it is repeated.
    for (size_t x = 1; x < kGeneralFirstAccountRow; ++x) b[x].SUMCOUNT = 0;
    for (size_t i = kGeneralFirstAccountRow; i < b.size(); ++i) {
        // An account adds into at most one total row, the one whose range holds its GROUPM2;
        // accounts outside every range add to none.
        const int total = RowOfGroup(kTotalRanges, b[i].KMKREC.GROUPM2);
        if (total > 0) AddIntoTotal(b[static_cast<size_t>(total)], b[i], true);
    }

    // With bills offset, the two special bill rows close at their cumulative figure of the last
    // period e.
    if (env.tegataSousai == 1) {
        b[kBillSpecialRow1].CLOSEBAL = b[kBillSpecialRow1].CUM[e];
        b[kBillSpecialRow2].CLOSEBAL = b[kBillSpecialRow2].CUM[e];
    }

    Assign(b, 2, {{2, 1}, {1, 1}});
    Assign(b, 5, {{2, 1}, {3, 1}, {4, 1}});
    Assign(b, 9, {{6, 1}, {7, 1}, {8, 1}});
    Assign(b, 11, {{5, 1}, {9, 1}, {10, 1}});
    Assign(b, 15, {{12, 1}, {13, 1}, {14, 1}});
    Assign(b, 19, {{17, 1}, {18, 1}});
    // For DATATYPE 1, the retained row is what balances assets (row 11) against the liability and
    // equity rows. Its credits are the change plus its own debits, and row 21 then absorbs it.
    if (env.accInf.DATATYPE == 1) {
        TBALANCE& retained = b[retainedRow];
        const Terms balancing = {{11, 1}, {15, -1}, {16, -1}, {19, -1}, {20, -1}, {21, -1}, {23, -1}, {24, -1}, {25, -1}};
        Money o, cl, p;
        for (auto [row, sign] : balancing) {
            const TBALANCE& r = b[static_cast<size_t>(row)];
            if (sign > 0) {
                o += r.OPENBAL, cl += r.CLOSEBAL, p += r.PRIORBAL;
            } else {
                o -= r.OPENBAL, cl -= r.CLOSEBAL, p -= r.PRIORBAL;
            }
        }
        retained.OPENBAL = o, retained.CLOSEBAL = cl, retained.PRIORBAL = p;
        retained.CREDITSUM = retained.CLOSEBAL - retained.OPENBAL + retained.DEBITSUM;
        {
            // Row 21 takes the retained-earnings row in, on all five figures.
            TBALANCE& r21 = b[21];
            r21.OPENBAL += retained.OPENBAL, r21.DEBITSUM += retained.DEBITSUM, r21.CREDITSUM += retained.CREDITSUM;
            r21.CLOSEBAL += retained.CLOSEBAL, r21.PRIORBAL += retained.PRIORBAL;
        }
        Assign(b, 22, {{20, 1}, {21, 1}});
        // Row 23 is among its own terms, so its summed figures are kept and rows 16, 19 and 22 are
        // added to them.
        Assign(b, 23, {{23, 1}, {16, 1}, {19, 1}, {22, 1}});
        Assign(b, 26, {{23, 1}, {24, 1}, {25, 1}});
    } else {
        Assign(b, 22, {{20, 1}, {21, 1}});
        // Otherwise row 23 is the computed balancing line: assets less rows 15, 16, 19 and 22,
        // with the change shown as credits.
        AssignBalance(b, 23, {{11, 1}, {15, -1}, {16, -1}, {19, -1}, {22, -1}});
        Assign(b, 26, {{16, 1}, {19, 1}, {22, 1}, {23, 1}});
    }
    Assign(b, 27, {{15, 1}, {26, 1}});
    // Row 35 is built before rows 30 and 29, which both read it. Row 30 adds the old row 29 and
    // row 35 to its own figures, and only then is row 29 overwritten with row 35.
    Assign(b, 35, {{31, 1}, {32, 1}, {46, 1}, {33, 1}, {34, 1}});
    Assign(b, 30, {{29, 1}, {35, 1}, {30, 1}});
    Assign(b, 29, {{35, 1}});
    // Each profit line builds on the one before, so the order from 36 to 45 must be kept. Row 45
    // subtracts its own current figures from row 44.
    AssignBalance(b, 36, {{28, 1}, {30, -1}});
    AssignBalance(b, 38, {{36, 1}, {37, -1}});
    AssignBalance(b, 41, {{38, 1}, {39, 1}, {40, -1}});
    AssignBalance(b, 44, {{41, 1}, {42, 1}, {43, -1}});
    AssignBalance(b, 45, {{44, 1}, {45, -1}});

    // Captions and shares read the closing balances the formulas just produced.
    ProfitCaptions(b, env);
    Shares(b);

    // Runs last, only for books that start after period 1 and for range kinds -1 and 7, and
    // overwrites openings the formulas produced.
    if (kaisino > 1 && (rangeKind == -1 || rangeKind == 7)) MidYearOpening(b, env, retainedRow);
}

}  // namespace rendo
