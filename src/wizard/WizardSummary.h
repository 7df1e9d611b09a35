#pragma once
#include "TargetKind.h"
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rendo {

//! What the summary page reports: the chosen data set, the conditions and the file.
struct TSummaryInput {
    TTargetKind Target = TTargetKind::UG;
    std::string GyoumuPrefix;
    std::string ClientName;
    int32_t FiscalYear = 0;
    std::chrono::year_month_day PeriodStart{}, PeriodEnd{};
    int32_t ClosingDay = 99;
    int Stno = 0, Edno = 0, LastNo = 15;
    bool TaxExcluded = false;
    int32_t DataKind = 0;
    int32_t SimplifiedTaxation = 0;
    int32_t AccumulationMethod = 0;
    int32_t IncomeKind = 0;
    bool StandAlone = true;
    std::string ExportFile;  // as the user typed it
};

//! The lines of the summary; the colons stand one under the other in a fixed-pitch font.
std::vector<std::string> BuildSummaryLines(const TSummaryInput& in);

//! The file the summary names and the export writes: as typed when it names a folder, else in
//! `documentFolder`.
std::string SummaryExportFile(const std::string& typed, const std::string& documentFolder);

}  // namespace rendo
