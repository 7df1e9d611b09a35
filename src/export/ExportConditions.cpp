/*
 * Builds the fixed conditions of one export from the data set's basic information and the wizard's
 * choices, in a single designated-initialiser expression, since every field of TExportConditions
 * is const.
 */
#include "ExportConditions.h"

#include "IncomeKind.h"

namespace rendo {

TExportConditions MakeExportConditions(TTargetKind target, const TACCINF& info, const std::string& dataKey,
                                       TPeriodRange range, TTaxMode taxMode, const std::string& exportFile,
                                       TIncomeChoice income) {
    int32_t incomeKind = IncomeKindOf(info);
    // An offered choice overrides only for the ST target when the kind is already 1 or 2. For
    // example, kind 2 with BusinessIncome true becomes 1. Any other kind stays as IncomeKindOf
    // gave it.
    if (target == TTargetKind::ST && (incomeKind == 1 || incomeKind == 2) && income.Offered)
        incomeKind = income.BusinessIncome ? 1 : 2;
    // RoundingKind is read only for ST_G and is 0 otherwise; AccumulationMethod keeps its default
    // of 0.
    return TExportConditions{
        .ClientName = info.SHOUGOU,
        .FiscalYear = info.NENDO,
        .PeriodStart = info.KISHU,
        .PeriodEnd = info.KIMATU,
        .ClosingDay = info.SIME,
        .Range = range,
        .TaxMode = taxMode,
        .SimplifiedTaxation = info.TAXKANNI,
        .BusinessCategory = info.TAXJIGYOU,
        .DataKind = info.DATATYPE,
        .CodeKind = info.CODETYPE,
        .IncomeKind = incomeKind,
        .RoundingKind = target == TTargetKind::ST_G ? info.SDAI_HASUU1 : 0,
        .SelectedDataKey = dataKey,
        .ExportFile = exportFile,
    };
}

}  // namespace rendo
