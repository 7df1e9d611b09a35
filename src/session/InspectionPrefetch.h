#pragma once
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "ExportConditions.h"
#include "TExportSession.h"

namespace rendo {

//! The inspection of the open data set made ahead of the question, on a thread of its own, and kept
//! for the conditions it was made with. The session's databases serve one thread at a time: while
//! an inspection is under way (Running) nothing else may use the session, so every other piece of
//! work waits for it first (Wait). An inspection that failed, or had anything to say, is not kept:
//! made again in the open, it says it where it can be read.
class TInspectionPrefetch {
public:
    explicit TInspectionPrefetch(TExportSession& session) : session_(session) {}
    //! Waits for an inspection under way: the session must outlive its thread.
    ~TInspectionPrefetch();
    TInspectionPrefetch(const TInspectionPrefetch&) = delete;
    TInspectionPrefetch& operator=(const TInspectionPrefetch&) = delete;

    //! Starts inspecting with `conditions` unless that inspection is kept or under way; one of other
    //! conditions is dropped (an inspection under way is waited for first).
    void Start(const TExportConditions& conditions, int changeFactor = kDefaultChangeFactor);
    //! Returns when no inspection is under way; from any thread, the window thread inside RunBusy.
    void Wait();
    bool Running() const;
    //! The inspection kept for `conditions`; none when there is none for them.
    std::optional<TInspection> Kept(const TExportConditions& conditions) const;
    //! Keeps an inspection made in the open for `conditions`.
    void Keep(const TExportConditions& conditions, const TInspection& inspection);
    //! Forgets the kept inspection (after waiting for one under way): the books may have changed.
    void Drop();
    //! How many inspections were started ahead.
    int Started() const;

private:
    TExportSession& session_;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    std::thread worker_;
    bool running_ = false;
    int started_ = 0;
    std::optional<TExportConditions> conditions_;  // of the inspection kept or under way
    std::optional<TInspection> kept_;
};

}  // namespace rendo
