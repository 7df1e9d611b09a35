#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "PeriodRange.h"
#include "TAccInf.h"
#include "TaxMode.h"
#include "ZeroDate.h"

namespace rendo {

//! What one export writes: the chosen data set's values and the user's choices, fixed before the
//! run starts and read, never changed, by every section of the file.
struct TExportConditions {
    using Date = std::chrono::year_month_day;

    std::string ClientName;  // KOMONSAKINAME
    int32_t FiscalYear = 0;  // NENDO
    Date PeriodStart = kZeroDate;  // JIGYOUNENDOFROM
    Date PeriodEnd = kZeroDate;  // JIGYOUNENDOTO
    int32_t ClosingDay = 99;  // SIME; 99 month end
    TPeriodRange Range;
    TTaxMode TaxMode = TTaxMode::Including;
    int32_t SimplifiedTaxation = 0;  // TAXKANNI
    int32_t BusinessCategory = 0;  // TAXJIGYOU
    int32_t AccumulationMethod = 0;
    int32_t DataKind = 0;  // DATATYPE: 1 corporation, 2 individual, 3 medical corporation
    int32_t CodeKind = 0;  // CODETYPE
    int32_t IncomeKind = 0;  // SYOTOKUSYURUI of the income-tax variant
    int32_t RoundingKind = 0;  // selects HASUU_SYOUKYAKU of the income-tax variant
    std::string SelectedDataKey;  // the data set's working folder
    std::string ExportFile;
};

//! The conditions of exporting the open data set `info` (kept in `dataKey`) over `range` with
//! `taxMode` into `exportFile`, as the wizard takes them over from the chosen data.
TExportConditions MakeExportConditions(const TACCINF& info, const std::string& dataKey, TPeriodRange range,
                                       TTaxMode taxMode, const std::string& exportFile);

}  // namespace rendo
