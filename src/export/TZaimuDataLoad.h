#pragma once
#include <cstdint>
#include <string>

#include "PeriodRange.h"
#include "TBalance.h"
#include "TaxMode.h"

namespace rendo {

//! The inputs and the two result tables of one run of the balance engine: a run over the whole
//! company (no branch, no department, no allocation) for the range, tax mode and data kind it is
//! made with, which stay as they were made.
struct TZaimuDataLoad {
    explicit TZaimuDataLoad(TPeriodRange range = {0, 15, 15}, TTaxMode taxMode = TTaxMode::Including,
                            int32_t jigyouMask = 0)
        : Range(range), TaxMode(taxMode), JigyouMask(jigyouMask) {}

    const std::string BranchCode = " ";  // a single blank: no branch
    const std::string DeptCode = " ";    // a single blank: no department
    const TPeriodRange Range;
    const int32_t Scope = 0;
    const TTaxMode TaxMode;
    const int32_t NoCarryForward = 0;
    const int32_t ReportKind = 0;
    const int32_t Allocate = 0;
    const int32_t JigyouMask;  // 16 for medical-corporation data
    int32_t TableSize = 0;   // rows of both tables, set by the run
    TSortTable SortTable;
    TBalanceTable BalanceTable;
};

}  // namespace rendo
