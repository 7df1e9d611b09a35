/*
 * Guards calls to database servers against replies that never come. Each watched call puts an
 * entry with a deadline in one process-wide watchdog thread, which aborts the call's attachment
 * once the deadline passes and marks the server silent for that many seconds. Later calls to a
 * silent server are then cut at once. A thread-local pointer to the current entry lets error
 * handling ask whether the running call was cut. Attaching, or any other work, can also run on a
 * detached thread with a time limit; ExitStatusLeavingUnansweredCalls ends the process with _Exit
 * once any such thread has been left behind.
 */
#include "FbReplyWatch.h"

#include <ibase.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "FbClient.h"
#include "FbDatabase.h"
#include "Wipe.h"

namespace rendo::fb {

using Clock = std::chrono::steady_clock;

// `fired` is atomic because the watchdog thread sets it while the calling thread reads it in
// UnansweredCall; `seconds` serves both the length of the silence and its message.
struct TReplyWatch::TEntry {
    Firebird::IAttachment* attachment;
    std::string server;
    int seconds;
    Clock::time_point deadline;
    std::atomic<bool> fired{false};
};

namespace {

// The watched call in progress on this thread, for MakeError.
thread_local const TReplyWatch::TEntry* t_current = nullptr;

}  // namespace

// One thread for the whole process waits for the earliest deadline. It is never stopped, and
// its state is never destroyed, so that no call at the process's end meets a gone mutex.
class TWatchdog {
public:
    static TWatchdog& Instance() {
        static TWatchdog* instance = new TWatchdog;
        return *instance;
    }

    // The thread starts at the first Add, under the mutex, so it starts once. The notify wakes Run
    // to rescan: a new 5-second entry ends its wait for an older 30-second deadline.
    void Add(const std::shared_ptr<TReplyWatch::TEntry>& entry) {
        std::lock_guard lock(mutex_);
        if (!started_) {
            std::thread([this] { Run(); }).detach();
            started_ = true;
        }
        entries_.push_back(entry);
        changed_.notify_one();
    }

    // Holding the mutex while an attachment is cut keeps its call's watch, and so the attachment,
    // alive until the cut is done.
    void Remove(const std::shared_ptr<TReplyWatch::TEntry>& entry) {
        std::lock_guard lock(mutex_);
        // Cut runs only with this mutex held, so once Remove returns the watchdog can no longer
        // touch this entry's attachment. Removing an entry that was never added does nothing.
        entries_.remove(entry);
    }

    //! With the mutex held. A call cut because its server was already silent does not make the
    //! silence last longer: only a real wait does.
    void Cut(TReplyWatch::TEntry& entry, bool waited = true) {
        // Set before the abort, so the calling thread finds it set when its call comes back
        // failed.
        entry.fired = true;
        if (waited) NoteSilent(entry.server, entry.seconds, NoReplyText(entry.server, entry.seconds));
        // Aborting closes the client's side of the connection, which is what ends a wait on a
        // server that will never answer; a status that throws is no use on this thread.
        Firebird::IStatus* status = Master()->getStatus();
        Firebird::CheckStatusWrapper wrapper(status);
        entry.attachment->cancelOperation(&wrapper, fb_cancel_abort);
        status->dispose();
    }

    std::mutex& Mutex() { return mutex_; }

    std::string Unanswered(const std::string& server, bool toTell = false) {
        std::lock_guard lock(mutex_);
        auto it = silent_.find(server);
        // With toTell, the text is given once per silence (then `told` is set), whether or not the
        // silence has ended. Without it, the text is given while the silence lasts: noted at t
        // with 30 seconds, until t+30.
        if (it == silent_.end() || (toTell ? it->second.told : Clock::now() >= it->second.until)) return {};
        if (toTell) it->second.told = true;
        return it->second.text;
    }

    //! With the mutex held.
    void NoteSilent(const std::string& server, int seconds, std::string text) {
        // Calls that were waiting side by side end one after the other: one silence, told once.
        const auto now = Clock::now();
        auto it = silent_.find(server);
        // `told` carries over only into a silence that is still running. A second cut then renews
        // the window from now without a second notice.
        const bool told = it != silent_.end() && now < it->second.until && it->second.told;
        silent_[server] = {now + std::chrono::seconds(seconds), std::move(text), told};
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Fired entries stay in the list until their watch's destructor removes them, and they
            // are skipped here. A wake from Add or a spurious wake only causes a rescan.
            auto next = Clock::time_point::max();
            const auto now = Clock::now();
            for (const auto& entry : entries_) {
                if (entry->fired) continue;
                if (entry->deadline <= now)
                    Cut(*entry);
                else
                    next = std::min(next, entry->deadline);
            }
            if (next == Clock::time_point::max())
                changed_.wait(lock);
            else
                changed_.wait_until(lock, next);
        }
    }

    struct TSilence {
        Clock::time_point until;
        std::string text;
        bool told;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<std::shared_ptr<TReplyWatch::TEntry>> entries_;
    std::map<std::string, TSilence> silent_;
    bool started_ = false;
};

TReplyWatch::TReplyWatch(const TFbDatabase& database) : TReplyWatch(&database) {}

// `outer_` keeps an enclosing watch of this thread, so a nested watch can hand the pointer back
// when it ends. No attachment or a non-positive ReplySeconds leaves `entry_` empty, and then
// nothing is watched.
TReplyWatch::TReplyWatch(const TFbDatabase* database) : outer_(t_current) {
    if (!database || !database->Attachment() || database->ReplySeconds() <= 0) return;
    const int seconds = database->ReplySeconds();
    const std::string& server = database->Server();
    entry_ = std::make_shared<TEntry>();
    entry_->attachment = database->Attachment();
    entry_->server = server;
    entry_->seconds = seconds;
    entry_->deadline = Clock::now() + std::chrono::seconds(seconds);
    t_current = entry_.get();
    TWatchdog& watchdog = TWatchdog::Instance();
    // A server that has just left a call unanswered would only keep this one waiting as long.
    if (!watchdog.Unanswered(server).empty()) {
        std::lock_guard lock(watchdog.Mutex());
        watchdog.Cut(*entry_, false);
        return;
    }
    watchdog.Add(entry_);
}

TReplyWatch::~TReplyWatch() {
    // Only a watch that set t_current restores it.
    if (!entry_) return;
    TWatchdog::Instance().Remove(entry_);
    t_current = outer_;
}

namespace {

// Threads whose caller stopped waiting for them; they may still be blocked in the client library.
std::atomic<int> g_leftWaiting{0};

struct TAttempt {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    Firebird::IAttachment* attachment = nullptr;
    std::exception_ptr error;
};

// `dpb` is this thread's own copy, taken by value, and its bytes are wiped once the attach has
// returned.
void Attach(const std::shared_ptr<TAttempt>& attempt, const std::string& databaseName, std::vector<unsigned char> dpb) {
    Firebird::IAttachment* attachment = nullptr;
    std::exception_ptr error;
    try {
        Status st;
        try {
            TUtf8FileNames utf8Names;
            attachment = Provider()->attachDatabase(&st, databaseName.c_str(), static_cast<unsigned>(dpb.size()), dpb.data());
        } catch (const Firebird::FbException& e) {
            throw MakeError(e);
        }
    } catch (...) {
        error = std::current_exception();
    }
    WipeBytes(dpb.data(), dpb.size());
    std::lock_guard lock(attempt->mutex);
    // The caller has gone, so an attachment that arrives late is detached here. A successful
    // detach frees the interface itself, and a failed detach is followed by a release.
    if (attempt->abandoned) {
        if (attachment) {
            Firebird::IStatus* status = Master()->getStatus();
            Firebird::CheckStatusWrapper wrapper(status);
            attachment->detach(&wrapper);
            if (wrapper.getState() & Firebird::IStatus::STATE_ERRORS) attachment->release();
            status->dispose();
        }
        return;
    }
    attempt->attachment = attachment;
    attempt->error = error;
    attempt->done = true;
    attempt->finished.notify_one();
}

}  // namespace

// Returns nullptr when no answer comes within `seconds`. The attempt is shared so that the thread
// can still write to it after the caller has returned.
Firebird::IAttachment* AttachWithin(const std::string& databaseName, const std::vector<unsigned char>& dpb, int seconds) {
    auto attempt = std::make_shared<TAttempt>();
    std::thread(Attach, attempt, databaseName, dpb).detach();
    std::unique_lock lock(attempt->mutex);
    // `abandoned` is set under the same mutex as `done`, so Attach sees either a waiting caller or
    // an abandoned one, never both.
    if (!attempt->finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return attempt->done; })) {
        attempt->abandoned = true;
        ++g_leftWaiting;
        return nullptr;
    }
    if (attempt->error) std::rethrow_exception(attempt->error);
    return attempt->attachment;
}

bool RunWithin(int seconds, std::function<void()> work) {
    struct TJob {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::exception_ptr error;
    };
    auto job = std::make_shared<TJob>();
    // The thread owns `work` and the job, so both outlive a caller that gave up with false.
    // Abandoned work runs to its end unobserved, and its error is dropped.
    std::thread([job, work = std::move(work)] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(job->mutex);
        job->error = error;
        job->done = true;
        job->finished.notify_one();
    }).detach();
    std::unique_lock lock(job->mutex);
    if (!job->finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return job->done; })) {
        ++g_leftWaiting;
        return false;
    }
    if (job->error) std::rethrow_exception(job->error);
    return true;
}

bool CallsLeftWaiting() { return g_leftWaiting > 0; }

// True only while the innermost watch on this thread exists and has been cut.
bool UnansweredCall(std::string& server, int& seconds) {
    const TReplyWatch::TEntry* entry = t_current;
    if (!entry || !entry->fired) return false;
    server = entry->server;
    seconds = entry->seconds;
    return true;
}

// "db1:/data/x.fdb" gives "db1"; "/data/x.fdb" and "x.fdb" give empty, which callers treat as no
// server.
std::string ServerOfDatabaseName(const std::string& databaseName) {
    if (databaseName.empty() || databaseName.front() == '/') return {};
    const size_t colon = databaseName.find(":/");
    return colon == std::string::npos ? std::string() : databaseName.substr(0, colon);
}

std::string RecentlyUnanswered(const std::string& server) {
    return server.empty() ? std::string() : TWatchdog::Instance().Unanswered(server);
}

void NoteUnanswered(const std::string& server, int seconds, const std::string& text) {
    TWatchdog& watchdog = TWatchdog::Instance();
    std::lock_guard lock(watchdog.Mutex());
    watchdog.NoteSilent(server, seconds, text);
}

}  // namespace rendo::fb

namespace rendo {

std::string TakeUnansweredServerNotice(const std::string& server) {
    return server.empty() ? std::string() : fb::TWatchdog::Instance().Unanswered(server, true);
}

// Flushes all streams, then _Exit skips static destructors and atexit handlers that would
// otherwise run beside threads still inside client calls.
int ExitStatusLeavingUnansweredCalls(int status) {
    if (!fb::CallsLeftWaiting()) return status;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace rendo

namespace rendo::fb {

// The message kept for a server whose call was cut after `seconds` without reply.
std::string NoReplyText(const std::string& server, int seconds) {
    return "データベースサーバー「" + server + "」から" + std::to_string(seconds) +
           "秒間応答がないため、接続を切断しました。";
}

// The message for a connection attempt that got no answer within `seconds`.
std::string NoConnectionText(const std::string& server, int seconds) {
    return "データベースサーバー「" + server + "」に接続できませんでした（" + std::to_string(seconds) +
           "秒以内に応答がありません）。";
}

}  // namespace rendo::fb
