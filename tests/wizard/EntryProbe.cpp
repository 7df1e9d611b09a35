// The process entry of the wizard without its window, for tests that need it in a process of its
// own: the single-instance checks, the start parameters from the real command line, and the
// notification of the caller with the outcome named by RENDO_PROBE_OUTCOME (default: failure,
// as when the wizard ends before a finished run). Boxes go to standard error.
#include <cstdlib>
#include <string>
#include <vector>

#include "NotifyCaller.h"
#include "SingleInstance.h"
#include "StartParameters.h"

int main(int argc, char** argv) {
    auto own = rendo::CheckSingleInstance();
    if (!own) return 1;
    rendo::TStartParameters params;
    if (rendo::ReadStartParameters(std::vector<std::string>(argv + 1, argv + argc), params) ==
        rendo::TStartMode::Refused)
        return 1;
    const char* outcome = std::getenv("RENDO_PROBE_OUTCOME");
    rendo::NotifyCaller(params, static_cast<rendo::TOutcomeCode>(outcome ? std::atoi(outcome) : 2));
    return 0;
}
