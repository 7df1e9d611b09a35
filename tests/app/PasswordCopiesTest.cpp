/*
 * Runs the password probe as a child process and checks that it finds no copy of the full
 * operator's password in its own heap or main stack once the logon is done. RunProbe spawns the
 * probe with its standard output on a pipe, reads the pipe to end of file and only then reaps the
 * child for its status. The test passes the password only in masked hex form, each byte xor 0xA5,
 * so the probe's arguments hold no plain copy for it to count.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SampleInstallationFixture.h"

// The probe inherits the test's whole environment through this.
extern char** environ;

namespace rendo {
namespace {

// status is the raw waitpid status, left at -1 when the spawn fails; output is everything the
// probe wrote to its standard output.
struct ProbeRun {
    int status = -1;
    std::string output;
};

ProbeRun RunProbe(std::vector<std::string> args) {
    int out[2];
    // With close-on-exec on both ends, the child keeps only the write end that dup2 puts on
    // descriptor 1.
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProbeRun run;
    // argv[0] is taken as a path, since posix_spawn does not search PATH.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned == 0) {
        char buffer[256];
        // The pipe is drained before waitpid, so a probe that fills the pipe cannot stall while
        // the test waits for it.
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
        ::waitpid(pid, &run.status, 0);
    }
    ::close(out[0]);
    return run;
}

// After the logon the program keeps no copy of the operator's password: not the file's bytes, not
// the strings it passed the password in, not the database parameter it sent.
TEST(PasswordCopies, NoneIsLeftInTheProgramsMemoryOnceTheLogonIsDone) {
    test::SampleInstallation& inst = test::SampleInstallation::Get();
    const std::string password = inst.fullPassword;
    ASSERT_LE(password.size(), 15u) << "a short password is the one kept inside string objects";
    std::string maskedHex;
    for (unsigned char c : password) {
        char two[3];
        // Example: 'a' is 0x61, and 0x61 ^ 0xA5 = 0xC4, written as "c4".
        std::snprintf(two, sizeof two, "%02x", c ^ 0xA5);
        maskedHex += two;
    }
    const ProbeRun run = RunProbe({RENDO_PASSWORD_PROBE, inst.ProgramFile(), std::to_string(kSampleFullOperator),
                                   inst.root + "/operator-password", maskedHex});
    // A crash or a nonzero exit, such as 3 when start-up fails or 4 when the logon fails, stops
    // the test here and shows the probe's output.
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << " " << run.output;
    EXPECT_EQ(run.output, "copies 0\n");
}

}  // namespace
}  // namespace rendo
