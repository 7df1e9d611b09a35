#pragma once
#include <functional>
#include <optional>

#include "MessageBox.h"
#include "OutcomeCode.h"

namespace rendo {

//! How an export run ended, and what the user is to be told about it (nothing when it was written).
struct TExportRun {
    TOutcomeCode outcome = TOutcomeCode::Failed;
    std::optional<TMessage> message;
};

//! The export run of the finish step: `build` builds the whole intermediate file in memory and
//! saves it, or throws and leaves an existing file as it was. An export error with code 16 or 6
//! is a notice (Cancelled: the user may change the conditions), any other failure an error (Failed),
//! each with the text to show.
TExportRun RunExport(const std::function<void()>& build);

//! The finish step's last words on an outcome: "created" (not when a calling product waits for the
//! file), nothing after a notice, "failed" after a failure.
std::optional<TMessage> ExportResultMessage(TOutcomeCode outcome, bool standAlone);

}  // namespace rendo
