#include "BatchExport.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "Cp932XmlOutput.h"
#include "MessageBox.h"

namespace rendo {
namespace {

//! The targets still to start and the results not yet handed to the caller, shared by the jobs.
class TBatchQueue {
public:
    TBatchQueue(size_t count, const std::function<bool()>& stop) : count_(count), stop_(stop) {}

    //! The next target to export; false when there is none or the run is to stop.
    bool Take(size_t& index) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stopped_ && stop_ && stop_()) stopped_ = true;
        if (next_ >= count_ || stopped_) return false;
        index = next_++;
        return true;
    }
    void Finish(TBatchResult result) { Post([&] { results_.push_back(std::move(result)); }); }
    void Aside(std::string said) { Post([&] { asides_.push_back(std::move(said)); }); }
    void JobEnded() { Post([&] { ++jobsEnded_; }); }

    //! On the calling thread until every job has ended: hands over what the jobs post.
    void Serve(size_t jobs, const TBatchEvents& events) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            while (!asides_.empty() || !results_.empty()) {
                std::deque<std::string> asides;
                std::deque<TBatchResult> results;
                asides.swap(asides_);
                results.swap(results_);
                lock.unlock();
                for (const std::string& said : asides)
                    if (events.aside) events.aside(said);
                for (const TBatchResult& result : results)
                    if (events.finished) events.finished(result);
                lock.lock();
            }
            if (jobsEnded_ == jobs) return;
            changed_.wait(lock, [&] { return !asides_.empty() || !results_.empty() || jobsEnded_ == jobs; });
        }
    }

    //! Targets not taken by any job.
    size_t Left() const { return count_ - next_; }

private:
    template <class F>
    void Post(F&& change) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            change();
        }
        changed_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    const size_t count_;
    const std::function<bool()>& stop_;
    size_t next_ = 0;
    bool stopped_ = false;
    size_t jobsEnded_ = 0;
    std::deque<TBatchResult> results_;
    std::deque<std::string> asides_;
};

//! One job: a thread with its own session and messages, exporting targets until none is left.
//! One data set of the run through `session`.
TBatchResult RunOne(TExportSession& session, size_t index, const std::vector<TBatchTarget>& targets,
                    const TExportChoice& choice, const TBatchWork& work) {
    TBatchResult result;
    result.index = index;
    const TBatchTarget& target = targets[index];
    result.done = work.inspect ? session.InspectAndExportDataSet(target.workingPath, choice, target.file,
                                                                 work.changeFactor, result.inspection)
                               : session.ExportDataSet(target.workingPath, choice, target.file);
    return result;
}

void RunJob(const TExportSession& logon, const std::vector<TBatchTarget>& targets, const TExportChoice& choice,
            const TBatchWork& work, TBatchQueue& queue, const std::string& programFile) {
    std::ostringstream said;
    ConsoleMessageBoxes boxes(said);
    {
        TExportSession session(programFile, &boxes);
        if (!session.StartBeside(logon)) {
            queue.Aside(said.str());
        } else {
            for (size_t index = 0; queue.Take(index);) {
                said.str({});
                TBatchResult result = RunOne(session, index, targets, choice, work);
                result.said = said.str();
                queue.Finish(std::move(result));
            }
        }
        said.str({});
    }
    // What the release said has no data set to go with.
    if (!said.str().empty()) queue.Aside(said.str());
    queue.JobEnded();
}

}  // namespace

size_t ExportBatch(TExportSession& logon, const std::vector<TBatchTarget>& targets, const TExportChoice& choice,
                   int jobs, const TBatchEvents& events, const TBatchWork& work) {
    auto stopping = [&] { return events.stop && events.stop(); };
    size_t next = 0;
    const size_t threads = std::min(targets.size(), static_cast<size_t>(std::max(jobs, 1)));
    if (threads > 1) {
        // libxml2 sets itself up once, before threads use it; a failure shows in each export.
        try {
            UseCp932ForShiftJisXml();
        } catch (const std::exception&) {
        }
        TBatchQueue queue(targets.size(), events.stop);
        std::vector<std::thread> running;
        try {
            for (size_t i = 0; i < threads; ++i)
                running.emplace_back(RunJob, std::cref(logon), std::cref(targets), std::cref(choice), std::cref(work), std::ref(queue),
                                     logon.ProgramFile());
        } catch (const std::system_error&) {
            // Fewer threads than asked for: those that started do the work.
        }
        queue.Serve(running.size(), events);
        for (std::thread& t : running) t.join();
        next = targets.size() - queue.Left();
    }
    // One job, or what jobs that could not start left over: one after the other through the logon.
    for (; next < targets.size() && !stopping(); ++next) {
        if (events.starting) events.starting(next);
        const TBatchResult result = RunOne(logon, next, targets, choice, work);
        if (events.finished) events.finished(result);
    }
    return targets.size() - next;
}

}  // namespace rendo
