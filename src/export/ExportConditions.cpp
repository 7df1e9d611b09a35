#include "ExportConditions.h"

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
    // Individuals file by the kind of income their code system keeps: business, real estate or agriculture.
    c.IncomeKind = info.DATATYPE != 2 ? 0 : info.CODETYPE == 2 ? 3 : info.CODETYPE == 4 ? 4 : 1;
    c.SelectedDataKey = dataKey;
    c.ExportFile = exportFile;
    return c;
}

}  // namespace rendo
