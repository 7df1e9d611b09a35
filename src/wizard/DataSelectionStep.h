#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "OpenSelectedData.h"
#include "TAccInf.h"

namespace rendo {

//! The name under which the data selection screen is registered with the named-process starter.
inline constexpr const char* kDataSelectionScreen = "QnDataSenkaku";

//! The parameter lines of the data selection screen for the export object's data selection kind
//! (1 corporations, 2 individuals, other: any data), joined with "\r".
std::string DataSelectionParams(int dataSelectionKind, const std::string& generationNumberText);

//! The data selection step: runs the data selection screen through the named-process starter and
//! opens the chosen data set with `openOnce` (one attempt, normally TExportSession::OpenChosenDataSet).
//! A refused data set brings the screen back; a screen cancelled after a refusal puts back the data
//! set of before. `showDialog` false: the first attempt opens SelectedDataPath without asking.
//! 1 when a data set was chosen and opened, else 0.
int OpenDataSelection(TSessionContext& ctx, const std::string& params, bool showDialog, const std::function<TOpenResult()>& openOnce);

//! The key/value lines of the selected-data grid.
std::vector<std::pair<std::string, std::string>> DataGridLines(const TACCINF& info);

}  // namespace rendo
