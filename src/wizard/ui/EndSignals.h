#pragma once
#include <functional>

#include <QObject>

class QSocketNotifier;

namespace rendo {

//! Takes SIGINT, SIGTERM and SIGHUP (Ctrl-C, kill, a desktop session that ends) for the wizard
//! alone: blocks them in the calling thread, and so in every thread started after it (the window
//! system's, the database engine's, whose own handling would shut the connections under the
//! wizard), and waits for them in a thread of its own. A second SIGINT or SIGTERM ends the process
//! at once. A signal the program was started ignoring stays ignored. Call it first in main, before
//! any other thread exists.
void BlockEndSignals();

//! The number of the first of these signals, or 0 while none came.
int EndSignal();

//! The exit status of a run that ended with `status`: 128 + the signal after one, else `status`.
int ExitStatusAfterEndSignal(int status);

//! While it lives, hands the first of these signals to `onSignal` on the window thread, also one
//! that came before it was made.
class TEndSignals : public QObject {
    Q_OBJECT
public:
    explicit TEndSignals(std::function<void(int)> onSignal);

private:
    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace rendo
