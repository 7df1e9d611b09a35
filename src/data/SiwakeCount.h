#pragma once
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace rendo {

class TFbTransaction;

//! The journal counts of a data set's information: the valid entries and all entries.
struct TSiwakeCounts {
    int32_t Valid = 0;
    int32_t All = 0;
    bool operator==(const TSiwakeCounts&) const = default;
};

//! Both counts in one pass over the journal, in the active transaction `t`. Throws what the
//! database throws.
TSiwakeCounts CountSiwake(TFbTransaction& t);

//! The journal counts of one company database taken on an attachment of its own, on another
//! thread. They grow with the journal (a large one takes a good part of a second) and nothing
//! waits for them until the data set is let go, so they are taken beside the work on it.
class TSiwakeCountTask {
public:
    //! Starts counting in `databaseName` with the connection parameters `params`.
    TSiwakeCountTask(std::string databaseName, std::vector<std::string> params);
    //! Waits for the count when nobody has.
    ~TSiwakeCountTask();
    TSiwakeCountTask(const TSiwakeCountTask&) = delete;
    TSiwakeCountTask& operator=(const TSiwakeCountTask&) = delete;

    const std::string& DatabaseName() const { return databaseName_; }
    //! Waits for the counts. None when the attachment or the count failed: the caller counts on its
    //! own attachment, where a failure is reported as every database error is.
    std::optional<TSiwakeCounts> Wait();

private:
    std::string databaseName_;
    std::future<std::optional<TSiwakeCounts>> counts_;
    std::optional<TSiwakeCounts> result_;
};

}  // namespace rendo
