#include "RunExport.h"

#include <exception>
#include <string>

#include "EDataExportError.h"
#include "MessageBox.h"

namespace rendo {

int RunExport(TComDataExport& exporter, const std::function<void()>& stopAnimation) {
    try {
        exporter.SaveIntermediateFile(exporter.ExportFileName);
        return kExportCreated;
    } catch (const EDataExportError& e) {
        if (stopAnimation) stopAnimation();
        const std::string text = std::string(e.what()) + "\r" + e.ErrorDetail() + "\r";
        if (e.ErrorCode() == 16 || e.ErrorCode() == 6) {
            ShowMessage(MsgKind::Information, text);
            return kExportStopped;
        }
        ShowMessage(MsgKind::Error, text);
        return kExportFailed;
    } catch (const std::exception& e) {
        // A name without a Shift_JIS form, a file that cannot be written: the user needs to know
        // what failed, and the file on disk is still the old one.
        if (stopAnimation) stopAnimation();
        ShowMessage(MsgKind::Error, std::string(e.what()) + "\r");
        return kExportFailed;
    }
}

int ReportExportResult(int result, bool standAlone) {
    switch (result) {
        case kExportCreated:
            if (standAlone) ShowMessage(MsgKind::Information, "中間ファイルが作成されました。\r");
            return 0;
        case kExportStopped:
            return 1;
        default:
            ShowMessage(MsgKind::Error, "中間ファイルの作成に失敗しました。\r");
            return 2;
    }
}

}  // namespace rendo
