#pragma once
#include <future>
#include <mutex>

namespace rendo {

class TDM;

//! While the company data set is read for a file, a one-shot run has no use for its system
//! database attachment, whose cache and metadata the embedded engine would otherwise hold through
//! the whole read. This lets the attachment go when the read starts and takes it again when the
//! read is over, each on a thread of its own, so that neither adds to the run's time. Only an
//! attachment that this process's own engine opens is let go: a server's costs nothing here.
//!
//! From construction to Settle nothing else may use the system database; whatever is about to (an
//! error report that reconnects, the release of the data set) calls Settle first.
class TSystemDatabaseRest {
public:
    //! Starts letting the attachment go when `enabled` and the system database is attached on
    //! this computer with no transaction in hand; otherwise does nothing at all.
    TSystemDatabaseRest(TDM& dm, bool enabled);
    //! Settle().
    ~TSystemDatabaseRest();
    TSystemDatabaseRest(const TSystemDatabaseRest&) = delete;
    TSystemDatabaseRest& operator=(const TSystemDatabaseRest&) = delete;

    //! The read is over: starts attaching again.
    void Wake();
    //! Waits for whatever was started and leaves the system database attached as before: when
    //! attaching on the other thread failed, attaches here and reports a failure the way every
    //! failed system database connection is reported. Safe to call more than once.
    void Settle() noexcept;

private:
    TDM& dm_;
    std::mutex mutex_;
    std::future<void> pending_;
    bool resting_ = false;  // let go (or being let go) and not yet taken again here
    bool woken_ = false;
};

}  // namespace rendo
