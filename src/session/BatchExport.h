#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TExportSession.h"

namespace rendo {

//! One data set of a run over many, and the file it goes to.
struct TBatchTarget {
    std::string workingPath;
    std::string file;  // empty: inspected only (TBatchWork::inspect)
};

//! Besides writing the files, what a run does with each data set.
struct TBatchWork {
    //! Inspect every data set before it is exported (TExportSession::InspectAndExportDataSet).
    bool inspect = false;
    int changeFactor = kDefaultChangeFactor;
};

//! How one data set of the run ended, with what its export said.
struct TBatchResult {
    size_t index = 0;  // into the targets
    TDataSetExport done;
    std::optional<TInspection> inspection;  // with TBatchWork::inspect
    //! The message boxes of the data set, as the console shows them; empty when they went to the
    //! console as they came (one data set at a time).
    std::string said;
};

//! What the run tells its caller, on the calling thread. Every slot may be empty.
struct TBatchEvents {
    //! Asked before each data set is started, also from the jobs' threads (one at a time); true
    //! starts no more of them.
    std::function<bool()> stop;
    //! A data set is started; only when the data sets go one at a time.
    std::function<void(size_t index)> starting;
    std::function<void(const TBatchResult&)> finished;
    //! What a thread said that could not start exporting (its data sets go to the others).
    std::function<void(const std::string& said)> aside;
};

//! Exports every target with `choice` through the road of `logon`, `jobs` data sets at a time. With
//! one job they go one after the other through `logon` itself; with more, each job has its own
//! thread, session (StartBeside) and attachments, and the files, the data sets' states and the
//! outcomes are those of one after the other. Data sets in hand are finished after a stop; none is
//! started. Returns how many targets were not started.
size_t ExportBatch(TExportSession& logon, const std::vector<TBatchTarget>& targets, const TExportChoice& choice,
                   int jobs, const TBatchEvents& events, const TBatchWork& work = {});

}  // namespace rendo
