#include "TUtiwakesyoDataExport.h"

#include "EDataExportError.h"
#include "TUtiwakesyoDataMake.h"

namespace rendo {

void TUtiwakesyoDataExport::SetDataNode(TXmlSaveDoc& xml) {
    if (BalanceEngine == nullptr) throw EDataExportError("科目の集計処理に失敗しました。", "", 1);
    TUtiwakesyoDataMake make(*BalanceEngine);
    make.StartCell = StartPeriod;
    make.EndCell = EndPeriod;
    make.LastCell = LastPeriod;
    make.TaxMode = TaxMode;
    make.JigyouMask = DataKind == 3 ? 16 : 0;
    try {
        make.Calculate();
    } catch (...) {
        // The user gets one plain message; database errors never come here, the engine reports them.
        throw EDataExportError("科目の集計処理に失敗しました。", "", 1);
    }
    make.WriteDataNode(xml);
}

}  // namespace rendo
