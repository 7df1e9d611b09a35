/*
 * Gets the operator's password from the first line of a password file, else from RENDO_PASSWORD,
 * else by asking on the controlling terminal with echo off. Each result string reserves
 * kSecretCapacity before any byte goes in, and the file's read buffer is wiped after copying.
 * While echo is off, the interrupt signals get a handler that restores the terminal before the
 * process dies; the previous handlers and terminal state are put back after the line is read.
 */
#include "PasswordInput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "ConsoleText.h"
#include "Translation.h"
#include "Wipe.h"

namespace rendo {
namespace {

//! The first line of the file, read without a stream buffer or a string that would keep a copy.
std::string FirstLineOfFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A failed open or fstat, or a directory, all give the same error naming the path.
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error(Fill(Tr("cannot read the password file %1"), {path}));
    }
    char buffer[1024];
    ssize_t n;
    // A single read of up to 1024 bytes, repeated only on EINTR, so the line is whatever that read
    // returned.
    do n = ::read(fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0) throw std::runtime_error(Fill(Tr("cannot read the password file %1"), {path}));
    size_t end = 0;
    while (end < static_cast<size_t>(n) && buffer[end] != '\n') ++end;
    // For example "secret\r\n" stops at the newline (index 7) and then drops the carriage return,
    // leaving 6 characters.
    if (end > 0 && buffer[end - 1] == '\r') --end;
    std::string line;
    line.reserve(kSecretCapacity);
    line.assign(buffer, end);
    WipeBytes(buffer, sizeof buffer);
    return line;
}

// The terminal as it was before the prompt, for a signal that ends the program while echo is off.
int g_promptFd = -1;
// Set only while a terminal prompt has echo off, for the signal handler to use.
struct termios g_promptSaved {};
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Restores the terminal, then puts back the default action and raises the signal again, so the
// process still ends by that signal.
void RestoreTerminalAndDie(int sig) {
    ::tcsetattr(g_promptFd, TCSAFLUSH, &g_promptSaved);
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

//! Asks on the controlling terminal, so that a password never passes through a pipe or the screen.
std::string PromptNoEcho() {
    // The controlling terminal is used rather than standard input, so a redirected input does not
    // matter.
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(Tr("no password: give --password-file FILE or RENDO_PASSWORD (no terminal to ask on)"));
    struct termios saved {};
    struct sigaction before[std::size(kPromptSignals)] {};
    // When tcgetattr fails, the prompt runs with no echo change and no handlers.
    const bool isTty = ::tcgetattr(fd, &saved) == 0;
    if (isTty) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the final newline, so later output starts on a fresh line.
        quiet.c_lflag |= ECHONL;
        g_promptFd = fd;
        g_promptSaved = saved;
        struct sigaction restore {};
        restore.sa_handler = RestoreTerminalAndDie;
        for (size_t i = 0; i < std::size(kPromptSignals); ++i) {
            ::sigaction(kPromptSignals[i], nullptr, &before[i]);
            // A signal the caller chose to ignore stays ignored.
            if (before[i].sa_handler != SIG_IGN) ::sigaction(kPromptSignals[i], &restore, nullptr);
        }
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    const std::string prompt = ForConsole("パスワード: ");
    [[maybe_unused]] auto w = ::write(fd, prompt.data(), prompt.size());
    std::string line;
    line.reserve(kSecretCapacity);
    char c = 0;
    ssize_t n = 0;
    while ((n = ::read(fd, &c, 1)) == 1 && c != '\n') line += c;
    const int readErrno = errno;
    if (isTty) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
        for (size_t i = 0; i < std::size(kPromptSignals); ++i) ::sigaction(kPromptSignals[i], &before[i], nullptr);
    }
    ::close(fd);
    // End of file without a newline is not an error: the bytes read so far are the password.
    if (n < 0) throw std::runtime_error(Fill(Tr("cannot read the password: %1"), {std::strerror(readErrno)}));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::string ReadOperatorPassword(const std::string& passwordFile) {
    // A given password file always wins, even when RENDO_PASSWORD is set.
    if (!passwordFile.empty()) return FirstLineOfFile(passwordFile);
    if (const char* env = std::getenv("RENDO_PASSWORD")) {
        std::string password;
        password.reserve(kSecretCapacity);
        password.assign(env);
        return password;
    }
    return PromptNoEcho();
}

}  // namespace rendo
