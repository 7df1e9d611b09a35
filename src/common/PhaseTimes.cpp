#include "PhaseTimes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace rendo {
namespace {

using Clock = std::chrono::steady_clock;

//! One write per line, so that a line from another thread never lands inside it.
void PrintLine(const char* kind, const char* name, double seconds) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%s: %s %.6f\n", kind, name, seconds);
    if (n <= 0) return;
    [[maybe_unused]] const auto written = ::write(2, line, std::min(static_cast<size_t>(n), sizeof line - 1));
}

class TPhaseClock {
public:
    ~TPhaseClock() { Begin(nullptr); }
    void Begin(const char* name) {
        const Clock::time_point now = Clock::now();
        if (current_ != nullptr)
            PrintLine("rendo-phase", current_, std::chrono::duration<double>(now - started_).count());
        current_ = name;
        started_ = now;
    }

private:
    const char* current_ = nullptr;
    Clock::time_point started_;
};

TPhaseClock& PhaseClock() {
    // Ended by its destructor at exit, which closes the last phase of the run.
    static TPhaseClock clock;
    return clock;
}

}  // namespace

bool PhaseTimesWanted() {
    static const bool wanted = [] {
        const char* value = std::getenv("RENDO_PHASE_TIMES");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return wanted;
}

void PhaseBegins(const char* name) {
    if (PhaseTimesWanted()) PhaseClock().Begin(name);
}

void PhaseAside(const char* name, double seconds) {
    if (PhaseTimesWanted()) PrintLine("rendo-phase-aside", name, seconds);
}

}  // namespace rendo
