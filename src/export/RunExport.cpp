#include "RunExport.h"

#include <exception>
#include <string>

#include "EDataExportError.h"

namespace rendo {

TExportRun RunExport(const std::function<void()>& build) {
    try {
        build();
        return {TOutcomeCode::Created, std::nullopt};
    } catch (const EDataExportError& e) {
        const std::string text = std::string(e.what()) + "\r" + e.ErrorDetail() + "\r";
        if (e.ErrorCode() == 16 || e.ErrorCode() == 6) return {TOutcomeCode::Cancelled, TMessage{MsgKind::Information, text}};
        return {TOutcomeCode::Failed, TMessage{MsgKind::Error, text}};
    } catch (const std::exception& e) {
        // A name without a Shift_JIS form, a file that cannot be written: the user needs to know
        // what failed, and the file on disk is still the old one.
        return {TOutcomeCode::Failed, TMessage{MsgKind::Error, std::string(e.what()) + "\r"}};
    }
}

std::optional<TMessage> ExportResultMessage(TOutcomeCode outcome, bool standAlone) {
    switch (outcome) {
        case TOutcomeCode::Created:
            if (standAlone) return TMessage{MsgKind::Information, "中間ファイルが作成されました。\r"};
            return std::nullopt;
        case TOutcomeCode::Cancelled:
            return std::nullopt;
        case TOutcomeCode::Failed:
            return TMessage{MsgKind::Error, "中間ファイルの作成に失敗しました。\r"};
    }
    return std::nullopt;
}

}  // namespace rendo
