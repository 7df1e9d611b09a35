#pragma once
#include <cstdint>
#include <string>

#include "PeriodRange.h"
#include "TBalance.h"
#include "TaxMode.h"

namespace rendo {

//! The inputs and the two result tables of one run of the balance engine. A new object holds the
//! values of an unrestricted whole-year run over the whole company; the caller sets what differs.
struct TZaimuDataLoad {
    std::string BranchCode = " ";  // a single blank: no branch
    std::string DeptCode = " ";    // a single blank: no department
    TPeriodRange Range{0, 15, 15};
    int32_t Scope = 0;
    TTaxMode TaxMode = TTaxMode::Including;
    int32_t NoCarryForward = 0;
    int32_t ReportKind = 0;
    int32_t Allocate = 0;
    int32_t JigyouMask = 0;  // 16 for medical-corporation data
    int32_t TableSize = 0;   // rows of both tables, set by the run
    TSortTable SortTable;
    TBalanceTable BalanceTable;
};

}  // namespace rendo
