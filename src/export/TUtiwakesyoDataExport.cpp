#include "TUtiwakesyoDataExport.h"

#include "EDataExportError.h"
#include "TUtiwakesyoDataMake.h"

namespace rendo {

namespace {

const char* const kCalculationFailed = "科目の集計処理に失敗しました。";

}  // namespace

std::unique_ptr<TUtiwakesyoDataMake> TUtiwakesyoDataExport::Calculate(const TExportConditions& conditions) const {
    if (Engine == nullptr) throw EDataExportError(kCalculationFailed, "", 1);
    const int reported = Engine->ErrorsReported();
    auto make = std::make_unique<TUtiwakesyoDataMake>(Engine->Engine());
    make->Range = conditions.Range;
    make->TaxMode = conditions.TaxMode;
    make->JigyouMask = conditions.DataKind == 3 ? 16 : 0;
    try {
        make->Calculate();
    } catch (...) {
        // The user gets one plain message; database errors never come here, the engine reports them.
        throw EDataExportError(kCalculationFailed, "", 1);
    }
    // After a database error the engine returns with the rows it had read; a file written from
    // them would hand the tax return balances that are silently wrong.
    if (Engine->ErrorsReported() != reported) throw EDataExportError(kCalculationFailed, "", 1);
    return make;
}

std::vector<TAccountFigure> TUtiwakesyoDataExport::Figures(const TExportConditions& conditions) const {
    // The tables carry a year of period amounts for every sub-account, and the file needs only
    // the balances: they are let go before the document grows.
    const auto tables = Calculate(conditions);
    return CollectFigures(tables->BalanceTable, tables->SortTable);
}

TComDataExport::TDataSection TUtiwakesyoDataExport::PrepareData(const TExportConditions& conditions) {
    return [figures = Figures(conditions)](TXmlSaveDoc& xml) { WriteDataNode(xml, figures); };
}

void TUtiwakesyoDataExport::SetDataNode(TXmlSaveDoc& xml, const TExportConditions& conditions) {
    WriteDataNode(xml, Figures(conditions));
}

}  // namespace rendo
