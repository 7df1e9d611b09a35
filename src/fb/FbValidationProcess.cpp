#include "FbValidationProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "FbError.h"
#include "Wipe.h"

extern char** environ;

namespace rendo {
namespace {

// The report, one line each: "L<text>" for a line of the validation, "E<code> <sqlcode> <message>"
// for a database error, "X<message>" for any other failure, and kEndOfReport once it is complete.
constexpr char kEndOfReport = '.';

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

bool IsCrash(int signal) {
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP: return true;
    default: return false;
    }
}

class Pipe {
public:
    Pipe() {
        if (::pipe2(fds_, O_CLOEXEC) != 0) throw EValidationNotRun(std::string("pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int Read() const { return fds_[0]; }
    int Write() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

namespace {

//! The helper, started with `work` (the words before the target's) and the target, reading the login
//! from its input; its report comes through `output`.
struct TStartedHelper {
    pid_t pid = 0;
    Pipe output;
};

void StartHelper(TStartedHelper& started, const std::string& helper, const std::vector<std::string>& work,
                 const TValidationTarget& target, const std::vector<std::string>& files) {
    Pipe input;
    Pipe& output = started.output;
    // The login goes in before the helper starts: it fits in the pipe, and a helper that ends
    // early cannot make this write fail.
    std::string login = target.user + "\n" + target.password + "\n";
    const bool passed =
        login.size() <= PIPE_BUF && ::write(input.Write(), login.data(), login.size()) == static_cast<ssize_t>(login.size());
    WipeText(login);  // the password is the helper's now, and no copy of it stays behind here
    if (!passed) throw EValidationNotRun("cannot pass the login to " + helper);
    input.CloseWrite();

    std::vector<std::string> args{helper};
    args.insert(args.end(), work.begin(), work.end());
    args.insert(args.end(), {target.protocol == TFbService::Protocol::TCP ? "tcp" : "local", target.host, target.databaseFile});
    args.insert(args.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.Read(), 0);
    posix_spawn_file_actions_adddup2(&actions, output.Write(), 1);
    // The engine of this process has its database and lock files open; the helper's engine must not
    // inherit them.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The helper starts with no signal blocked and every signal at its default, whatever the engine
    // of this process has done to the calling thread.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int spawned = ::posix_spawn(&started.pid, helper.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    input.CloseRead();
    output.CloseWrite();
    if (spawned != 0) throw EValidationNotRun("cannot start " + helper + ": " + std::strerror(spawned));
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

//! Runs the helper with `work` (the words before the target's) and returns the lines of its report.
std::vector<std::string> RunHelper(const std::string& helper, const std::vector<std::string>& work,
                                   const TValidationTarget& target, const std::vector<std::string>& files) {
    TStartedHelper started;
    StartHelper(started, helper, work, target, files);
    const pid_t pid = started.pid;
    Pipe& output = started.output;
    const std::string report = ReadAll(output.Read());
    const int status = WaitFor(pid);
    std::vector<std::string> lines;
    std::optional<EFbError> errorLine;
    std::optional<std::string> otherFailure;
    bool complete = false;
    std::istringstream in(report);
    for (std::string line; !complete && std::getline(in, line);) {
        if (line.empty()) continue;
        const std::string text = line.substr(1);
        if (line[0] == 'L') {
            lines.push_back(text);
        } else if (line[0] == kEndOfReport) {
            complete = true;
        } else if (line[0] == 'E') {
            std::istringstream fields(text);
            int64_t code = 0;
            int32_t sqlCode = 0;
            fields >> code >> sqlCode;
            std::string message;
            std::getline(fields >> std::ws, message);
            errorLine = EFbError(code, sqlCode, message);
        } else if (line[0] == 'X') {
            otherFailure = text;
        }
    }
    // A complete report is the verdict, however the helper ended after it: its end says nothing
    // more about the file.
    if (complete) {
        if (errorLine) throw *errorLine;
        if (otherFailure) throw std::runtime_error(*otherFailure);
        return lines;
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (IsCrash(sig)) throw std::runtime_error("the work on " + target.databaseFile + " crashed with signal " + std::to_string(sig));
        throw EValidationNotRun("the work on " + target.databaseFile + " was stopped by signal " + std::to_string(sig));
    }
    // Without a crash, a helper that ended before its verdict did not look at the file (127: the
    // loader could not even start it, a library is missing).
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    throw EValidationNotRun(helper + " ended with status " + std::to_string(exitCode) + " before its report was complete");
}

}  // namespace

std::vector<std::string> ValidateDatabaseApart(const std::string& helper, const TValidationTarget& target) {
    return RunHelper(helper, {}, target, {});
}

namespace {

TValidationTarget TargetOf(const TRebuildJob& job) {
    TValidationTarget target;
    target.protocol = job.protocol;
    target.host = job.host;
    target.databaseFile = job.databaseFile;
    target.user = job.user;
    target.password = job.password;
    return target;
}

std::vector<std::string> FilesOf(const TRebuildJob& job) {
    return {job.asideFile, job.workFolder, job.systemDatabase.empty() ? std::string("-") : job.systemDatabase};
}

//! Follows one run of the rebuild helper to its end: its lines as they come, the caller's wish to
//! stop, and the time limit on silence. Fills what the lines say into `outcome`.
void FollowRebuild(const std::string& helper, const std::string& mode, const TRebuildJob& job,
                   const TRebuildControl& control, TRebuildOutcome& outcome, bool& shut, bool& ended) {
    TStartedHelper started;
    StartHelper(started, helper, {mode}, TargetOf(job), FilesOf(job));
    const int fd = started.output.Read();
    std::string pending;
    bool askedToStop = false;
    bool killed = false;
    auto lastHeard = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point stopAsked{};
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        const auto now = std::chrono::steady_clock::now();
        if (ready > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(buffer, static_cast<size_t>(n));
            lastHeard = now;
            for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, eol);
                pending.erase(0, eol + 1);
                if (line.empty()) continue;
                const std::string text = line.substr(1);
                switch (line[0]) {
                case 'P':
                    if (control.onStep) control.onStep(text);
                    break;
                case 'S': shut = true; break;
                case 'A': outcome.asideFile = text; break;
                case 'O': shut = false; break;
                case 'D':
                    outcome.replaced = true;
                    shut = false;
                    break;
                case 'R': {
                    const size_t space = text.find(' ');
                    outcome.refusal = static_cast<TRebuildRefusal>(std::atoi(text.substr(0, space).c_str()));
                    outcome.detail = space == std::string::npos ? std::string() : text.substr(space + 1);
                    break;
                }
                case 'E': {
                    // "<code> <sqlcode> <message>": the message is what a person can read.
                    std::istringstream fields(text);
                    int64_t code = 0;
                    int32_t sqlCode = 0;
                    fields >> code >> sqlCode;
                    std::getline(fields >> std::ws, outcome.detail);
                    break;
                }
                case 'X': outcome.detail = text; break;
                case kEndOfReport: ended = true; break;
                default: break;
                }
            }
            continue;
        }
        if (ready < 0 && errno != EINTR) break;
        if (!askedToStop && control.stopRequested && control.stopRequested()) {
            askedToStop = true;
            stopAsked = now;
            ::kill(started.pid, SIGTERM);
        }
        const int silence = control.silenceSeconds;
        if (!askedToStop && silence > 0 && now - lastHeard > std::chrono::seconds(silence)) {
            outcome.timedOut = true;
            askedToStop = true;
            stopAsked = now;
            ::kill(started.pid, SIGTERM);
        }
        // A helper stuck in a call to a server that does not answer cannot look at the request
        // to stop: it is ended after a grace.
        if (askedToStop && !killed && now - stopAsked > std::chrono::seconds(std::max(5, silence))) {
            ::kill(started.pid, SIGKILL);
            killed = true;
            outcome.timedOut = outcome.timedOut || !outcome.replaced;
        }
    }
    WaitFor(started.pid);
}

}  // namespace

TRebuildOutcome RebuildDatabaseApart(const std::string& helper, const TRebuildJob& job, const TRebuildControl& control) {
    TRebuildOutcome outcome;
    bool shut = false;
    bool ended = false;
    try {
        FollowRebuild(helper, kRebuildMode, job, control, outcome, shut, ended);
    } catch (const EValidationNotRun& e) {
        outcome.detail = e.what();
        return outcome;
    }
    if (outcome.replaced) {
        outcome.refusal = TRebuildRefusal::None;
        return outcome;
    }
    if (!ended && outcome.refusal == TRebuildRefusal::None) outcome.refusal = TRebuildRefusal::Failed;
    if (control.stopRequested && control.stopRequested() && !outcome.timedOut) outcome.refusal = TRebuildRefusal::Cancelled;
    if (shut) {
        // The helper ended before it opened the database again: a second one does that, under the
        // same limits, and removes what the first left in the work folder.
        TRebuildOutcome undo;
        bool undoShut = true, undoEnded = false;
        TRebuildControl quiet;
        quiet.silenceSeconds = control.silenceSeconds;
        try {
            FollowRebuild(helper, kRebuildUndoMode, job, quiet, undo, undoShut, undoEnded);
        } catch (const EValidationNotRun&) {
        }
        outcome.leftShut = undoShut;
    }
    return outcome;
}

namespace {

volatile std::sig_atomic_t g_stop = 0;

//! The rebuild's side of the helper: stops between its steps when asked, or when the program
//! that started it goes away, so that the database is never left shut behind it.
int RunRebuildHelper(bool undo, char** argv, const std::string& user, std::string& password) {
    // The engine would take these signals for itself and cut its calls off halfway, leaving the
    // database shut with nobody to open it again. Blocked before any engine thread starts, they
    // reach only the thread that waits for them, and the rebuild stops between its steps.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopSignals, sig);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread([stopSignals] {
        int sig = 0;
        while (sigwait(&stopSignals, &sig) != 0) {
        }
        g_stop = 1;
    }).detach();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() == 1) g_stop = 1;
    // Nobody may be left to read the report; the rebuild still has to end as it should.
    ::signal(SIGPIPE, SIG_IGN);

    TRebuildJob job;
    const bool tcp = std::strcmp(argv[1], "tcp") == 0;
    job.protocol = tcp ? TFbService::Protocol::TCP : TFbService::Protocol::Local;
    job.host = tcp ? argv[2] : "";
    job.databaseFile = argv[3];
    job.asideFile = argv[4];
    job.workFolder = argv[5];
    job.systemDatabase = std::strcmp(argv[6], "-") == 0 ? std::string() : argv[6];
    job.user = user;
    job.password = password;
    WipeText(password);
    auto say = [](char kind, const std::string& text) {
        std::cout << kind << OneLine(text) << '\n';
        std::cout.flush();
    };
    try {
        if (undo) {
            UndoRebuildJob(job);
            say('O', {});
        } else {
            std::string detail;
            const TRebuildRefusal refusal = RunRebuildJob(job, say, g_stop, detail);
            say('R', std::to_string(static_cast<int>(refusal)) + " " + detail);
        }
    } catch (const EFbError& e) {
        std::cout << 'E' << e.ErrorCode() << ' ' << e.SQLCode() << ' ' << OneLine(e.what()) << '\n';
    } catch (const std::exception& e) {
        std::cout << 'X' << OneLine(e.what()) << '\n';
    }
    WipeText(job.password);
    std::cout << kEndOfReport << '\n';
    std::cout.flush();
    std::_Exit(std::cout ? 0 : 1);
}

}  // namespace

int RunValidationHelper(int argc, char** argv) {
    const bool rebuild = argc > 1 && (std::strcmp(argv[1], kRebuildMode) == 0 || std::strcmp(argv[1], kRebuildUndoMode) == 0);
    const bool undo = rebuild && std::strcmp(argv[1], kRebuildUndoMode) == 0;
    if (rebuild) {
        --argc;
        ++argv;
    }
    if (argc != (rebuild ? 7 : 4) || (std::strcmp(argv[1], "tcp") != 0 && std::strcmp(argv[1], "local") != 0)) {
        std::cerr << "usage: " << kValidationHelperName << " [" << kRebuildMode << "|" << kRebuildUndoMode
                  << "] tcp|local HOST DATABASE-FILE [ASIDE-FILE WORK-FOLDER SYSTEM-DATABASE|-]  (user and password on standard input)\n";
        return 64;
    }
    std::string user, password;
    std::getline(std::cin, user);
    std::getline(std::cin, password);
    if (rebuild) return RunRebuildHelper(undo, argv, user, password);
    try {
        TFbService service("IBValidationService1");
        const bool tcp = std::strcmp(argv[1], "tcp") == 0;
        service.SetProtocol(tcp ? TFbService::Protocol::TCP : TFbService::Protocol::Local);
        service.SetServerName(tcp ? argv[2] : "");
        service.Params() = {"user_name=" + user, "password=" + password};
        for (const std::string& line : service.ValidateDatabase(argv[3])) std::cout << 'L' << OneLine(line) << '\n';
        service.Detach();
    } catch (const EFbError& e) {
        std::cout << 'E' << e.ErrorCode() << ' ' << e.SQLCode() << ' ' << OneLine(e.what()) << '\n';
    } catch (const std::exception& e) {
        std::cout << 'X' << OneLine(e.what()) << '\n';
    }
    std::cout << kEndOfReport << '\n';
    std::cout.flush();
    // The engine is not torn down: after a service, one of its threads is still ending when the
    // service's detach returns (the database file already closed), and unloading the engine under
    // it, by fb_shutdown or at exit, crashed one run in five. Nothing of it needs tearing down in a
    // process that ends here.
    std::_Exit(std::cout ? 0 : 1);
}

}  // namespace rendo
