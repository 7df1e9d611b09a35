/*
 * Turns the end signals into a byte on a pipe. BlockEndSignals blocks the signals and starts a
 * thread that sigwaits for them, records the first in g_signal and writes the byte. TEndSignals
 * watches the pipe on the window thread and passes the recorded signal on.
 */
#include "EndSignals.h"

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace rendo {
namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_signal{0};
// Written by the waiting thread, read on the window thread: a byte says "a signal came".
int g_pipe[2] = {-1, -1};

sigset_t EndSignalSet(bool withIgnored) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndSignals) {
        struct sigaction now {};
        // With withIgnored false, a signal is left out only when its query succeeded and shows
        // SIG_IGN.
        if (withIgnored || ::sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) sigaddset(&set, sig);
    }
    return set;
}

void WaitForEndSignals(sigset_t set) {
    for (;;) {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0) continue;
        int none = 0;
        // Only the first signal is stored and announced on the pipe.
        if (g_signal.compare_exchange_strong(none, sig)) {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
            continue;
        }
        // A closed session sends its hangup more than once; only a second Ctrl-C or SIGTERM means "now".
        if (sig == SIGHUP) continue;
        ::_exit(128 + sig);
    }
}

}  // namespace

void BlockEndSignals() {
    const sigset_t taken = EndSignalSet(false);
    const sigset_t blocked = EndSignalSet(true);
    ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    bool any = false;
    for (int sig : kEndSignals) any = any || sigismember(&taken, sig) == 1;
    if (any) std::thread(WaitForEndSignals, taken).detach();
}

int EndSignal() { return g_signal.load(); }

int ExitStatusAfterEndSignal(int status) {
    const int sig = EndSignal();
    // SIGTERM (15) gives 143.
    return sig == 0 ? status : 128 + sig;
}

TEndSignals::TEndSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    if (g_pipe[0] < 0) return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // The pipe is non-blocking, so the loop stops once it is drained. The signal number comes
        // from g_signal, which is why a signal sent before construction still arrives.
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (const int sig = EndSignal()) onSignal_(sig);
    });
}

}  // namespace rendo
