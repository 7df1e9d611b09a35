// The password prompt on a real terminal (a pseudo-terminal whose slave is the child's controlling
// terminal): nothing typed is echoed, and the terminal gets its echo back however the prompt ends.

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "PasswordInput.h"

namespace rendo {
namespace {

struct TPrompted {
    int masterFd = -1;
    pid_t pid = -1;
};

//! A child that asks for the password on the pseudo-terminal; exits 0 when it read `expected`.
TPrompted StartPrompt(const std::string& expected) {
    TPrompted p;
    p.pid = ::forkpty(&p.masterFd, nullptr, nullptr, nullptr);
    if (p.pid == 0) {
        ::unsetenv("RENDO_PASSWORD");
        try {
            ::_exit(ReadOperatorPassword("") == expected ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    return p;
}

//! What the terminal shows until `text` appears (or three seconds pass).
std::string ReadUntil(int fd, const std::string& text) {
    std::string seen;
    for (int i = 0; i < 30 && seen.find(text) == std::string::npos; ++i) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<size_t>(n));
    }
    return seen;
}

bool EchoOn(int masterFd) {
    termios t{};
    return ::tcgetattr(masterFd, &t) == 0 && (t.c_lflag & ECHO) != 0;
}

TEST(PasswordPromptTest, TypedPasswordIsNotEchoedAndEchoComesBack) {
    TPrompted p = StartPrompt("himitsu");
    ASSERT_GT(p.pid, 0);
    ASSERT_NE(ReadUntil(p.masterFd, "パスワード: ").find("パスワード: "), std::string::npos);
    EXPECT_FALSE(EchoOn(p.masterFd));
    ASSERT_EQ(::write(p.masterFd, "himitsu\n", 8), 8);
    int status = 0;
    ASSERT_EQ(::waitpid(p.pid, &status, 0), p.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadUntil(p.masterFd, "himitsu").find("himitsu"), std::string::npos);
    EXPECT_TRUE(EchoOn(p.masterFd));
    ::close(p.masterFd);
}

// Ctrl-C typed at the prompt, and a signal from elsewhere: the program still ends by the signal
// (so that a calling shell sees it), with the terminal as it was.
TEST(PasswordPromptTest, SignalAtThePromptEndsTheProgramWithEchoRestored) {
    const struct {
        const char* name;
        int signal;
        bool typed;  // Ctrl-C on the keyboard rather than kill
    } cases[] = {{"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPrompted p = StartPrompt("");
        ASSERT_GT(p.pid, 0);
        ASSERT_NE(ReadUntil(p.masterFd, "パスワード: ").find("パスワード: "), std::string::npos);
        ASSERT_FALSE(EchoOn(p.masterFd));
        if (c.typed)
            ASSERT_EQ(::write(p.masterFd, "\x03", 1), 1);
        else
            ::kill(p.pid, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(p.pid, &status, 0), p.pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_TRUE(EchoOn(p.masterFd));
        ::close(p.masterFd);
    }
}

}  // namespace
}  // namespace rendo
