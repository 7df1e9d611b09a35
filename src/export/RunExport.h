#pragma once
#include <functional>

#include "ExportConditions.h"
#include "OutcomeCode.h"
#include "TComDataExport.h"

namespace rendo {

//! The export run of the finish step: builds the whole intermediate file of `exporter` for
//! `conditions` in memory and saves it, or writes nothing and leaves an existing file as it was.
//! Failures are shown through the message boxes (`stopAnimation` runs first): an export error with
//! code 16 or 6 as a notice (Cancelled: the user may change the conditions), any other failure as
//! an error (Failed).
TOutcomeCode RunExport(TComDataExport& exporter, const TExportConditions& conditions,
                       const std::function<void()>& stopAnimation = {});

//! The finish step's last words on an outcome: "created" (not when a calling product waits for the
//! file), nothing after a notice, "failed" after a failure.
void ReportExportResult(TOutcomeCode outcome, bool standAlone);

}  // namespace rendo
