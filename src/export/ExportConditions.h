#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "PeriodRange.h"
#include "TAccInf.h"
#include "TargetKind.h"
#include "TaxMode.h"
#include "ZeroDate.h"

namespace rendo {

//! What one export writes: the chosen data set's values and the user's choices, fixed before the
//! run starts and read, never changed, by every section of the file.
struct TExportConditions {
    using Date = std::chrono::year_month_day;
    const std::string ClientName{};  // KOMONSAKINAME
    const int32_t FiscalYear = 0;  // NENDO
    const Date PeriodStart = kZeroDate;  // JIGYOUNENDOFROM
    const Date PeriodEnd = kZeroDate;  // JIGYOUNENDOTO
    const int32_t ClosingDay = 99;  // SIME; 99 month end
    const TPeriodRange Range{};
    const TTaxMode TaxMode = TTaxMode::Including;
    const int32_t SimplifiedTaxation = 0;  // TAXKANNI
    const int32_t BusinessCategory = 0;  // TAXJIGYOU
    const int32_t AccumulationMethod = 0;
    const int32_t DataKind = 0;  // DATATYPE: 1 corporation, 2 individual, 3 medical corporation
    const int32_t CodeKind = 0;  // CODETYPE
    const int32_t IncomeKind = 0;  // SYOTOKUSYURUI of the income-tax variant
    const int32_t RoundingKind = 0;  // selects HASUU_SYOUKYAKU of the income-tax variant
    const std::string SelectedDataKey{};  // the data set's working folder
    const std::string ExportFile{};

    bool operator==(const TExportConditions&) const = default;
};

//! For an individual's income tax return: whether the wizard offered the choice between business
//! income and other income, and which the user took.
struct TIncomeChoice {
    bool Offered = false;
    bool BusinessIncome = true;
};

//! The conditions of exporting the open data set `info` (kept in `dataKey`) for `target` over
//! `range` with `taxMode` into `exportFile`, as the wizard takes them over from the chosen data: an
//! offered income choice decides between business (1) and other (2) income, and the definitive
//! income tax return rounds as the data set's settings say.
TExportConditions MakeExportConditions(TTargetKind target, const TACCINF& info, const std::string& dataKey,
                                       TPeriodRange range, TTaxMode taxMode, const std::string& exportFile,
                                       TIncomeChoice income = {});

}  // namespace rendo
