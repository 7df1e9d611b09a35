#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace rendo::test {

//! Another process that holds named mutexes: runs the rendo-hold-mutex tool (path given by the
//! build as RENDO_HOLD_MUTEX_TOOL) and waits until it reports. The mutexes are released when the
//! holder is destroyed, or at once by Kill().
class MutexHolder {
public:
    explicit MutexHolder(const std::vector<std::string>& names) {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        std::vector<std::string> args{RENDO_HOLD_MUTEX_TOOL};
        args.insert(args.end(), names.begin(), names.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        input_ = toChild[1];
        if (rc != 0) {
            ::close(fromChild[0]);
            ::close(input_);
            throw std::runtime_error("cannot start " + args[0]);
        }
        char c;
        while (::read(fromChild[0], &c, 1) == 1 && c != '\n') report_ += c;
        ::close(fromChild[0]);
        if (report_ != "held") {
            Stop();
            throw std::runtime_error("mutex holder said: " + report_);
        }
    }
    ~MutexHolder() { Stop(); }
    MutexHolder(const MutexHolder&) = delete;
    MutexHolder& operator=(const MutexHolder&) = delete;

    //! Ends the holder the hard way: the kernel must still release its mutexes.
    void Kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        Stop();
    }

private:
    void Stop() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        if (pid_ > 0) {
            int status;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    std::string report_;
};

}  // namespace rendo::test
