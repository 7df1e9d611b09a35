#include "TUtiwakesyoDataExport.h"

#include "EDataExportError.h"
#include "TUtiwakesyoDataMake.h"

namespace rendo {

namespace {

const char* const kCalculationFailed = "科目の集計処理に失敗しました。";

const TComDataExport::TTargetIdentity kUtiwakesyo{TTargetKind::UG, "UG13", "内訳概況書のロメダ（内訳書）",
                                                  "内訳概況書のロメダ from %s（内訳書）"};

}  // namespace

TUtiwakesyoDataExport::TUtiwakesyoDataExport(const std::string& programPath, const std::string& exportFileName,
                                             int32_t callerValue, const TAppInfoRec& appInfo)
    : TComDataExport(kUtiwakesyo, programPath, exportFileName, callerValue, appInfo) {}

std::unique_ptr<TUtiwakesyoDataMake> TUtiwakesyoDataExport::Calculate(const TExportConditions& conditions,
                                                                      TDataModuleEngine& engine) const {
    const int reported = engine.ErrorsReported();
    auto make = std::make_unique<TUtiwakesyoDataMake>(engine.Engine(), conditions.Range, conditions.TaxMode,
                                                      conditions.DataKind == 3 ? 16 : 0);
    try {
        make->Calculate();
    } catch (...) {
        // The user gets one plain message; database errors never come here, the engine reports them.
        throw EDataExportError(kCalculationFailed, "", 1);
    }
    // After a database error the engine returns with the rows it had read; a file written from
    // them would hand the tax return balances that are silently wrong.
    if (engine.ErrorsReported() != reported) throw EDataExportError(kCalculationFailed, "", 1);
    return make;
}

TPriorYear TUtiwakesyoDataExport::PriorYear(TUtiwakesyoDataMake& tables, TDataModuleEngine& engine) const {
    const int reported = engine.ErrorsReported();
    TPriorYear prior;
    try {
        prior = tables.PriorYear();
    } catch (...) {
        throw EDataExportError(kCalculationFailed, "", 1);
    }
    // Half-read years would put wrong figures beside this year's, which is worse than none.
    if (engine.ErrorsReported() != reported) throw EDataExportError(kCalculationFailed, "", 1);
    return prior;
}

std::vector<TAccountFigure> TUtiwakesyoDataExport::Figures(const TExportConditions& conditions,
                                                          TDataModuleEngine& engine) const {
    // The tables carry a year of period amounts for every sub-account, and the file needs only
    // the balances: they are let go before the document grows.
    const auto tables = Calculate(conditions, engine);
    return CollectFigures(tables->BalanceTable, tables->SortTable);
}

void TUtiwakesyoDataExport::SaveIntermediateFile(const TExportConditions& conditions, TDataModuleEngine& engine,
                                                 const std::function<void()>& dataRead) {
    const std::vector<TAccountFigure> figures = Figures(conditions, engine);
    if (dataRead) dataRead();
    WriteIntermediateFile(conditions, [&figures](TXmlSaveDoc& xml) { WriteDataNode(xml, figures); });
}

}  // namespace rendo
