#include "PasswordInput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

#include "AtomicFile.h"

namespace rendo {
namespace {

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The terminal as it was before the prompt, for a signal that ends the program while echo is off.
int g_promptFd = -1;
struct termios g_promptSaved {};
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreTerminalAndDie(int sig) {
    ::tcsetattr(g_promptFd, TCSAFLUSH, &g_promptSaved);
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

//! Asks on the controlling terminal, so that a password never passes through a pipe or the screen.
std::string PromptNoEcho() {
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("no password: give --password-file FILE or RENDO_PASSWORD (no terminal to ask on)");
    struct termios saved {};
    struct sigaction before[std::size(kPromptSignals)] {};
    const bool isTty = ::tcgetattr(fd, &saved) == 0;
    if (isTty) {
        struct termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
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
    const char prompt[] = "パスワード: ";
    [[maybe_unused]] auto w = ::write(fd, prompt, sizeof prompt - 1);
    std::string line;
    char c = 0;
    ssize_t n = 0;
    while ((n = ::read(fd, &c, 1)) == 1 && c != '\n') line += c;
    const int readErrno = errno;
    if (isTty) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
        for (size_t i = 0; i < std::size(kPromptSignals); ++i) ::sigaction(kPromptSignals[i], &before[i], nullptr);
    }
    ::close(fd);
    if (n < 0) throw std::runtime_error(std::string("cannot read the password: ") + std::strerror(readErrno));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::string ReadOperatorPassword(const std::string& passwordFile) {
    if (!passwordFile.empty()) {
        std::string bytes;
        std::error_code ec;
        if (std::filesystem::is_directory(passwordFile, ec) || !ReadWholeFile(passwordFile, bytes))
            throw std::runtime_error("cannot read the password file " + passwordFile);
        return FirstLine(bytes);
    }
    if (const char* env = std::getenv("RENDO_PASSWORD")) return env;
    return PromptNoEcho();
}

}  // namespace rendo
