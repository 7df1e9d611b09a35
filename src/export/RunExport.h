#pragma once
#include <functional>

#include "TComDataExport.h"

namespace rendo {

//! Results of RunExport.
inline constexpr int kExportCreated = 1;
inline constexpr int kExportStopped = 3;  // stopped with a notice; the user may change the conditions
inline constexpr int kExportFailed = 4;

//! The export run of the finish step: builds the whole intermediate file of `exporter` in memory
//! and saves it under its ExportFileName, or writes nothing and leaves an existing file as it was.
//! Failures are shown through the message boxes (`stopAnimation` runs first): an export error with
//! code 16 or 6 as a notice (kExportStopped), any other failure as an error (kExportFailed).
int RunExport(TComDataExport& exporter, const std::function<void()>& stopAnimation = {});

//! The finish step's last words on a RunExport result: the message for the user (none for a
//! created file when a calling product waits for it) and the outcome code for the caller (0
//! created, 1 stopped, 2 failed).
int ReportExportResult(int result, bool standAlone);

}  // namespace rendo
