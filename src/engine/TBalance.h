#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Money.h"
#include "MoneyArrayOnWrite.h"
#include "PeriodModel.h"

namespace rendo {

// Budgets are read only by the comparison reports: they take memory once the budget load writes one.
using TBudgetArray = TMoneyArrayOnWrite<20>;   // YOSAN, indexed by period 0..19 (1..15 used)
using TBudgetXArray = TMoneyArrayOnWrite<16>;  // YOSANX1..3, indexed by period 0..15 (1..15 used)

//! Branch block; this program leaves it empty.
struct TSISREC {
    std::string Text1, Text2;
    int32_t Int1 = 0;
    std::string Text3;
    int64_t Value = 0;
    std::string Text4, Text5;
    uint8_t Flag = 0;
};

//! Department block; this program leaves it empty.
struct TBUMREC {
    std::string Text1, Text2;
    int32_t Int1 = 0;
    std::array<Money, 20> Amounts{};
};

//! Account block of a balance row. Texts are UTF-8 like every text in memory.
struct TKMKREC {
    std::string KCODE;     // internal account code; empty on a total row
    std::string USERCODE;  // the code the user sees
    int32_t Reserved1 = 0;
    std::string GROUPM1;  // first summary group
    std::string GROUPM2;  // second summary group: the total row and the sort key
    std::string SUMGROUP1, SUMGROUP2;  // medical totals only
    std::string Reserved2;
    std::string KNAME;  // account name or total caption
    int32_t Reserved3 = 0, Reserved4 = 0;
    int32_t TAISHAKU = 0;  // direction 1-4
    int32_t Reserved5[6] = {};
    std::string Reserved6;
    std::string BSPL;      // "B" or "P"
    std::string KEIHKUBU;  // expense class (prior-year and budget load only)
    int32_t Reserved7[3] = {};
    int32_t Reserved8 = 0;
};

//! Sub-account block of a balance row; this program leaves it empty.
struct THOJREC {
    std::string Text1, Text2, Text3, Text4;
    int32_t Int1 = 0, Int2 = 0, Int3 = 0;
};

//! One sub-account of an account row; it takes its direction from the row.
struct THOJOUTIWAKE {
    std::string HCODE;
    std::string HNAME;
    Money OPENBAL, DEBITSUM, CREDITSUM, CLOSEBAL;
    Money RATIO;  // share of the row's CLOSEBAL, percent with one decimal
    Money KAISIZAN;
    TPeriodArray KAR, KAS, NET, CUM;
    TBudgetArray YOSAN{};
    TBudgetXArray YOSANX1{}, YOSANX2{}, YOSANX3{};
    Money KAISIZAN3;
};

//! One row of the balance table: a total line or an account with a whole year of period amounts.
struct TBALANCE {
    TSISREC SISREC;
    TBUMREC BUMREC;
    TKMKREC KMKREC;
    THOJREC HOJREC;
    Money KAISIZAN;  // opening balance of the current year, in the account's direction
    Money KISHU0;    // carried into a data set that starts mid-year (closing load only)
    int32_t HOJCNT = 0;
    std::vector<THOJOUTIWAKE> HOJLIST;
    int32_t MSTREC = 0;
    int32_t SUBREC = 0;
    int32_t SUMCOUNT = 0;  // total rows: accounts added in
    int32_t AUXFLAG = 0;
    Money OPENBAL, DEBITSUM, CREDITSUM, CLOSEBAL;
    Money RATIO;
    Money PRIORBAL;
    TPeriodArray KAR, KAS, NET, CUM;
    TPeriodArray PRATIO;
    TBudgetArray YOSAN{};
    TBudgetXArray YOSANX1{}, YOSANX2{}, YOSANX3{};
    Money KAISIZAN3;
};

//! Sort entry: the key (CP932 bytes, compared byte by byte) and the balance row it stands for.
struct TQSORT {
    std::string SORTKEY;
    int32_t BALINDEX = 0;
};

using TBalanceTable = std::vector<TBALANCE>;
using TSortTable = std::vector<TQSORT>;

//! The key of a row that is not shown: a single byte above every digit and letter.
inline const std::string kHiddenSortKey = "\xDF";

// Directions of an account: where its balance grows, and whether it counts for or against its group.
inline constexpr bool IsDebitDirection(int taishaku) { return taishaku == 1 || taishaku == 4; }

//! The movement of one period in the account's own direction.
inline Money NetMovement(int taishaku, Money debit, Money credit) {
    return IsDebitDirection(taishaku) ? debit - credit : credit - debit;
}

}  // namespace rendo
