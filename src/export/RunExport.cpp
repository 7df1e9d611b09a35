#include "RunExport.h"

#include <exception>
#include <string>

#include "EDataExportError.h"
#include "MessageBox.h"

namespace rendo {

TOutcomeCode RunExport(TComDataExport& exporter, const TExportConditions& conditions,
                       const std::function<void()>& stopAnimation) {
    try {
        exporter.SaveIntermediateFile(conditions);
        return TOutcomeCode::Created;
    } catch (const EDataExportError& e) {
        if (stopAnimation) stopAnimation();
        const std::string text = std::string(e.what()) + "\r" + e.ErrorDetail() + "\r";
        if (e.ErrorCode() == 16 || e.ErrorCode() == 6) {
            ShowMessage(MsgKind::Information, text);
            return TOutcomeCode::Cancelled;
        }
        ShowMessage(MsgKind::Error, text);
        return TOutcomeCode::Failed;
    } catch (const std::exception& e) {
        // A name without a Shift_JIS form, a file that cannot be written: the user needs to know
        // what failed, and the file on disk is still the old one.
        if (stopAnimation) stopAnimation();
        ShowMessage(MsgKind::Error, std::string(e.what()) + "\r");
        return TOutcomeCode::Failed;
    }
}

void ReportExportResult(TOutcomeCode outcome, bool standAlone) {
    switch (outcome) {
        case TOutcomeCode::Created:
            if (standAlone) ShowMessage(MsgKind::Information, "中間ファイルが作成されました。\r");
            return;
        case TOutcomeCode::Cancelled:
            return;
        case TOutcomeCode::Failed:
            ShowMessage(MsgKind::Error, "中間ファイルの作成に失敗しました。\r");
            return;
    }
}

}  // namespace rendo
