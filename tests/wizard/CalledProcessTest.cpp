/*
 * Runs the caller tool as a process of its own, with the entry probe as the program it starts, and
 * checks the lines the caller prints and its exit status. One test goes through the outcomes 0, 1
 * and 2; the other has a second process hold the mutex VELMOSA000 first and expects no output and
 * status 3. The fixture points RENDO_RUNTIME_DIR at a folder inside its own temporary folder.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MutexHolder.h"
#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

struct ProgramRun {
    int status;
    std::string out;
};

//! Runs a program to its end and collects its standard output.
ProgramRun RunProgram(std::vector<std::string> args) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    ProgramRun run{};
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no expected exit code here matches.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CalledProcessTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Declared after dir because its initializer reads dir.Path().
    test::ScopedEnv runtime{"RENDO_RUNTIME_DIR", (dir.Path() / "run").string()};
};

}  // namespace

// The stand-in tax-filing product starts the entry in a process of its own and hears back.
TEST_F(CalledProcessTest, CallerHearsTheOutcomeThroughItsWindow) {
    // For each outcome the expected output ends with that outcome as the last field of POST, and
    // the caller's exit status equals it.
    for (const char* outcome : {"0", "1", "2"}) {
        test::ScopedEnv env("RENDO_PROBE_OUTCOME", outcome);
        ProgramRun run = RunProgram({RENDO_CALLER_TOOL, "-w", "1234", RENDO_ENTRY_PROBE, "/data/Smith, Jones/out.xml"});
        EXPECT_EQ(run.out, "ENABLE 0\nFOREGROUND\nENABLE 1\nPOST 32769 5 " + std::string(outcome) + "\n");
        EXPECT_EQ(run.status, std::atoi(outcome));
    }
}

TEST_F(CalledProcessTest, RefusedStartLeavesTheCallerUntouched) {
    // The holder keeps the mutex until the test ends.
    test::MutexHolder accounting({"VELMOSA000"});
    ProgramRun run = RunProgram({RENDO_CALLER_TOOL, RENDO_ENTRY_PROBE, "/tmp/out.xml"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 3);  // no message was posted
}
