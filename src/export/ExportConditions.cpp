#include "ExportConditions.h"

#include "IncomeKind.h"

namespace rendo {

TExportConditions MakeExportConditions(const TACCINF& info, const std::string& dataKey, TPeriodRange range,
                                       TTaxMode taxMode, const std::string& exportFile) {
    TExportConditions c;
    c.ClientName = info.SHOUGOU;
    c.FiscalYear = info.NENDO;
    c.PeriodStart = info.KISHU;
    c.PeriodEnd = info.KIMATU;
    c.ClosingDay = info.SIME;
    c.Range = range;
    c.TaxMode = taxMode;
    c.SimplifiedTaxation = info.TAXKANNI;
    c.BusinessCategory = info.TAXJIGYOU;
    c.DataKind = info.DATATYPE;
    c.CodeKind = info.CODETYPE;
    c.IncomeKind = IncomeKindOf(info);
    c.SelectedDataKey = dataKey;
    c.ExportFile = exportFile;
    return c;
}

}  // namespace rendo
