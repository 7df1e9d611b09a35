/*
 * Runs an inspection of the export session on a worker thread and keeps the result, keyed by the
 * conditions it was made with. One mutex guards the running flag, the conditions, the kept result
 * and the start count. The condition variable wakes Wait when the worker clears running_. Start,
 * Keep and Drop each wait for any inspection under way before they change what is kept. Start also
 * joins the previous worker before it launches another. The worker installs THeldBoxes for its own
 * thread, so none of its messages reaches the user.
 */
#include "InspectionPrefetch.h"

#include <algorithm>

#include "MessageBox.h"

namespace rendo {
namespace {

//! The boxes of an inspection made ahead: nobody is asked, and what was said makes its result
//! unfit to keep. A question is answered with the choice that stops.
class THeldBoxes : public IMessageBoxes {
public:
    MsgButton Show(MsgKind, const std::string&, const std::vector<MsgButton>& buttons, const std::string&) override {
        // Any box at all, even an informational one, marks the result as unfit to keep.
        said = true;
        // Cancel is preferred over No. With neither offered, the first button is returned, or Ok
        // when no buttons are offered.
        for (MsgButton stop : {MsgButton::Cancel, MsgButton::No})
            if (std::find(buttons.begin(), buttons.end(), stop) != buttons.end()) return stop;
        return buttons.empty() ? MsgButton::Ok : buttons.front();
    }
    bool said = false;
};

}  // namespace

TInspectionPrefetch::~TInspectionPrefetch() {
    Wait();
    if (worker_.joinable()) worker_.join();
}

void TInspectionPrefetch::Start(const TExportConditions& conditions, int changeFactor) {
    {
        std::lock_guard lock(mutex_);
        // An inspection that finished without being kept (it failed or said something) does not
        // return here, so it is started again.
        if (conditions_ && *conditions_ == conditions && (running_ || kept_)) return;
    }
    Drop();
    // The worker may still be exiting after its notify, and assigning to a joinable std::thread
    // would call std::terminate.
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard lock(mutex_);
        conditions_.emplace(conditions);
        running_ = true;
        ++started_;
    }
    // The conditions are captured by value, because the caller's reference may not outlive the
    // thread.
    worker_ = std::thread([this, conditions, changeFactor] {
        THeldBoxes held;
        std::optional<TInspection> found;
        {
            ScopedThreadMessageBoxes quiet(held);
            try {
                found = session_.Inspect(conditions, changeFactor);
            } catch (...) {
                found.reset();
            }
        }
        std::lock_guard lock(mutex_);
        // On failure or any message, kept_ is left as Drop cleared it, so Kept returns nothing.
        if (found && !held.said) kept_ = std::move(found);
        running_ = false;
        finished_.notify_all();
    });
}

void TInspectionPrefetch::Wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return !running_; });
}

bool TInspectionPrefetch::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::optional<TInspection> TInspectionPrefetch::Kept(const TExportConditions& conditions) const {
    std::lock_guard lock(mutex_);
    // kept_ is set only when the worker ends, so nothing is returned while the inspection for
    // these conditions is still running.
    if (!kept_ || !conditions_ || !(*conditions_ == conditions)) return std::nullopt;
    return kept_;
}

void TInspectionPrefetch::Keep(const TExportConditions& conditions, const TInspection& inspection) {
    // Waiting first stops a worker that finishes later from overwriting the inspection kept here.
    Wait();
    std::lock_guard lock(mutex_);
    conditions_.emplace(conditions);
    kept_ = inspection;
}

void TInspectionPrefetch::Drop() {
    Wait();
    std::lock_guard lock(mutex_);
    conditions_.reset();
    kept_.reset();
}

int TInspectionPrefetch::Started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

}  // namespace rendo
