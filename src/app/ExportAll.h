#pragma once
#include <functional>
#include <vector>

#include "DataSetCandidates.h"
#include "ExportOptions.h"
#include "TExportSession.h"

namespace rendo {

//! rendo-export --all: every data set of `sets` that the wizard offers goes to its file in the
//! folder of --out, --jobs of them at a time; the others are named with the reason. Progress and
//! what each export said go to standard error, a data set's lines together. `stopRequested` is
//! asked (from any thread) before each data set is started. Returns the exit status: the worst
//! outcome of the data sets exported, 2 when none was or the run was stopped.
int ExportAll(TExportSession& session, const std::vector<TExportCandidate>& sets, const TExportOptions& o,
              const std::function<bool()>& stopRequested);

}  // namespace rendo
