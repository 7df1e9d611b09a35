/*
 * Runs a program as a child process with posix_spawn, with stdin read from /dev/null and stdout
 * and stderr sent to run.out and run.err in the given folder. It waits for the child, then reads
 * both files back into a TRun. Bytes reads a whole file for a test message and gives "(missing)"
 * when the read fails.
 */
#pragma once
// Another program of the build run as a whole process, its output kept for the test.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "AtomicFile.h"

extern char** environ;

namespace rendo::test {

struct TRun {
    // Stays -1 when the spawn fails or the child does not end by a normal exit, for example when a
    // signal kills it.
    int status = -1;
    std::string out, err;
};

inline TRun RunProgram(std::vector<std::string> args, const std::string& dir) {
    std::vector<char*> argv;
    // args is taken by value, so these char pointers point into strings this function owns and
    // that outlive the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outFile = dir + "/run.out", errFile = dir + "/run.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    TRun run;
    // argv[0] is used as the path itself, because posix_spawn, unlike posix_spawnp, does not
    // search PATH.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read even after a failed spawn, so out and err hold whatever the files contain then.
    ReadWholeFile(outFile, run.out);
    ReadWholeFile(errFile, run.err);
    return run;
}

inline std::string Bytes(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : "(missing)";
}

}  // namespace rendo::test
