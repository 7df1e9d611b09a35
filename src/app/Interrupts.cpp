#include "Interrupts.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace rendo {
namespace {

std::atomic<int> g_signal{0};

sigset_t Interrupts() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void Note(const char* text, size_t size) { [[maybe_unused]] const auto written = ::write(2, text, size); }

void WaitForInterrupts(sigset_t set) {
    for (;;) {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0) continue;
        int none = 0;
        if (g_signal.compare_exchange_strong(none, sig)) {
            static const char note[] = "\nrendo-export: stopping after the data sets in hand (again to stop at once)\n";
            Note(note, sizeof note - 1);
            continue;
        }
        static const char note[] = "\nrendo-export: stopped at once\n";
        Note(note, sizeof note - 1);
        ::_exit(128 + sig);
    }
}

}  // namespace

void TakeInterrupts() {
    const sigset_t set = Interrupts();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(WaitForInterrupts, set).detach();
}

int InterruptSignal() { return g_signal.load(); }

int ExitStatusAfterInterrupt(int code) {
    const int sig = InterruptSignal();
    if (sig == 0) return code;
    std::cerr << "rendo-export: interrupted\n";
    return 128 + sig;
}

}  // namespace rendo
