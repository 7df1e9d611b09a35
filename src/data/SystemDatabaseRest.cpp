#include "SystemDatabaseRest.h"

#include <exception>

#include "DataModule.h"

namespace rendo {

TSystemDatabaseRest::TSystemDatabaseRest(TDM& dm, bool enabled) : dm_(dm) {
    // Detaching would roll back a transaction in hand: such an attachment is left as it is.
    if (!enabled || !dm_.IBDatabaseDEF.Connected() || dm_.IBDatabaseDEF.InTransaction() ||
        !dm_.OpensOnThisComputer(dm_.Context().Connection.ServerName))
        return;
    resting_ = true;
    // A failed detach leaves the attachment as it was, which is what Settle wants anyway.
    pending_ = std::async(std::launch::async, [this] {
        try {
            dm_.IBDatabaseDEF.Disconnect();
        } catch (const std::exception&) {
        }
    });
}

TSystemDatabaseRest::~TSystemDatabaseRest() { Settle(); }

void TSystemDatabaseRest::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!resting_ || woken_) return;
    woken_ = true;
    std::future<void> detach = std::move(pending_);
    pending_ = std::async(std::launch::async, [this, detach = std::move(detach)]() mutable {
        if (detach.valid()) detach.wait();
        try {
            dm_.IBDatabaseDEF.Connect();
        } catch (const std::exception&) {
            // Settle attaches once more on the calling thread and reports what fails there.
        }
    });
}

void TSystemDatabaseRest::Settle() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!resting_) return;
    resting_ = false;
    if (pending_.valid()) pending_.wait();
    try {
        if (!dm_.IBDatabaseDEF.Connected()) dm_.fnAccDefConnected(dm_.Context().Connection.ServerName, true);
    } catch (const std::exception&) {
        // Reported by the connection itself where it can be; the release reports what it cannot do.
    }
}

}  // namespace rendo
