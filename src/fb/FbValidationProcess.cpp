#include "FbValidationProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>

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

//! Runs the helper with `work` (the words before the target's) and returns the lines of its report.
std::vector<std::string> RunHelper(const std::string& helper, const std::vector<std::string>& work,
                                   const TValidationTarget& target, const std::vector<std::string>& files) {
    Pipe input, output;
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
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    input.CloseRead();
    output.CloseWrite();
    if (spawned != 0) throw EValidationNotRun("cannot start " + helper + ": " + std::strerror(spawned));

    const std::string report = ReadAll(output.Read());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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

void RebuildDatabaseApart(const std::string& helper, const TValidationTarget& target, const std::string& backupFile,
                          const std::string& newFile) {
    RunHelper(helper, {kRebuildMode}, target, {backupFile, newFile});
}

int RunValidationHelper(int argc, char** argv) {
    const bool rebuild = argc > 1 && std::strcmp(argv[1], kRebuildMode) == 0;
    if (rebuild) {
        --argc;
        ++argv;
    }
    if (argc != (rebuild ? 6 : 4) || (std::strcmp(argv[1], "tcp") != 0 && std::strcmp(argv[1], "local") != 0)) {
        std::cerr << "usage: " << kValidationHelperName << " [" << kRebuildMode
                  << "] tcp|local HOST DATABASE-FILE [BACKUP-FILE NEW-DATABASE-FILE]  (user and password on standard input)\n";
        return 64;
    }
    std::string user, password;
    std::getline(std::cin, user);
    std::getline(std::cin, password);
    try {
        TFbService service("IBValidationService1");
        const bool tcp = std::strcmp(argv[1], "tcp") == 0;
        service.SetProtocol(tcp ? TFbService::Protocol::TCP : TFbService::Protocol::Local);
        service.SetServerName(tcp ? argv[2] : "");
        service.Params() = {"user_name=" + user, "password=" + password};
        if (rebuild) {
            service.BackupDatabase(argv[3], argv[4]);
            service.RestoreDatabase(argv[4], argv[5]);
        } else {
            for (const std::string& line : service.ValidateDatabase(argv[3])) std::cout << 'L' << OneLine(line) << '\n';
        }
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
