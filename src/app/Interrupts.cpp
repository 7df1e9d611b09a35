#include "Interrupts.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include "ConsoleText.h"
#include "Translation.h"

namespace rendo {
namespace {

std::atomic<int> g_signal{0};

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

// A signal that the caller ignores stays ignored: a run started with nohup is meant to outlive its
// terminal, one started with & by a script to outlive a Ctrl-C. It is blocked with the others all
// the same (the engine must not act on it either), but never waited for: a blocked signal stays
// pending even while it is ignored.
sigset_t Interrupts(bool withIgnored) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kInterrupts) {
        struct sigaction now {};
        if (withIgnored || ::sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) sigaddset(&set, sig);
    }
    return set;
}

// The waiting thread is an ordinary thread, not a signal handler: it may look up a translation.
void Note(const char* text) {
    const std::string line = ForConsole(std::string("\nrendo-export: ") + Tr(text) + "\n");
    [[maybe_unused]] const auto written = ::write(2, line.data(), line.size());
}

void WaitForInterrupts(sigset_t set) {
    for (;;) {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0) continue;
        int none = 0;
        if (g_signal.compare_exchange_strong(none, sig)) {
            Note(TrNoop("stopping after the data sets in hand (again to stop at once)"));
            continue;
        }
        // A closed terminal sends its hangup more than once (the kernel to the foreground group,
        // the shell to each of its jobs): only a person's second Ctrl-C or SIGTERM means "now".
        if (sig == SIGHUP) continue;
        Note(TrNoop("stopped at once"));
        ::_exit(128 + sig);
    }
}

}  // namespace

void TakeInterrupts() {
    const sigset_t taken = Interrupts(false);
    const sigset_t blocked = Interrupts(true);
    ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    bool any = false;
    for (int sig : kInterrupts) any = any || sigismember(&taken, sig) == 1;
    if (any) std::thread(WaitForInterrupts, taken).detach();
}

int InterruptSignal() { return g_signal.load(); }

int ExitStatusAfterInterrupt(int code) {
    const int sig = InterruptSignal();
    if (sig == 0) return code;
    std::cerr << "rendo-export: " << Tr("interrupted") << "\n";
    return 128 + sig;
}

}  // namespace rendo
