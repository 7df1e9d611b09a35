// Plays the tax-filing product that starts the wizard for tests and demonstrations:
//   rendo-caller [-w WINDOW] [-m MESSAGE] [-v VALUE] PROGRAM EXPORTFILE
// opens the caller window WINDOW (the socket "hwnd-WINDOW" in the runtime folder), starts PROGRAM
// with the one argument "WINDOW,MESSAGE,VALUE,EXPORTFILE" and writes every request the program sends
// to the window on standard output, one line each, until the program has ended. Exit status: the
// outcome code of the posted message (0, 1, 2); 3 when no message was posted; 4 when the window was
// left disabled. Defaults: WINDOW is this process's id, MESSAGE 32769, VALUE 5.
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "CallerWindow.h"
#include "RuntimeDir.h"

extern char** environ;

namespace {

int Usage() {
    std::cerr << "usage: rendo-caller [-w WINDOW] [-m MESSAGE] [-v VALUE] PROGRAM EXPORTFILE\n";
    return 64;
}

struct Seen {
    bool posted = false;
    int outcome = 3;
    bool disabled = false;
};

void Record(const std::string& text, const std::string& message, Seen& seen) {
    std::cout << text << std::endl;
    std::istringstream in(text);
    std::string verb, a, b, c;
    in >> verb >> a >> b >> c;
    if (verb == "ENABLE") seen.disabled = a == "0";
    if (verb == "POST" && a == message) {
        seen.posted = true;
        seen.outcome = std::atoi(c.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string window = std::to_string(::getpid()), message = "32769", value = "5";
    int opt;
    while ((opt = ::getopt(argc, argv, "w:m:v:")) != -1) {
        switch (opt) {
            case 'w': window = optarg; break;
            case 'm': message = optarg; break;
            case 'v': value = optarg; break;
            default: return Usage();
        }
    }
    if (argc - optind != 2) return Usage();
    std::string program = argv[optind];
    std::string argument = window + "," + message + "," + value + "," + argv[optind + 1];

    char* end = nullptr;
    unsigned long handle = std::strtoul(window.c_str(), &end, 10);
    if (window.empty() || *end != '\0' || handle > UINT32_MAX) return Usage();

    std::filesystem::create_directories(rendo::RuntimeDir());
    std::string path = rendo::CallerWindowSocketPath(static_cast<uint32_t>(handle));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) {
        std::cerr << "rendo-caller: socket path too long: " << path << "\n";
        return 70;
    }
    std::strcpy(addr.sun_path, path.c_str());
    ::unlink(path.c_str());  // left behind by a caller that crashed
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        std::cerr << "rendo-caller: cannot open " << path << ": " << std::strerror(errno) << "\n";
        return 70;
    }

    pid_t pid;
    char* childArgv[] = {program.data(), argument.data(), nullptr};
    int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, childArgv, environ);
    if (rc != 0) {
        std::cerr << "rendo-caller: cannot start " << program << ": " << std::strerror(rc) << "\n";
        ::unlink(path.c_str());
        return 70;
    }

    Seen seen;
    bool ended = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, ended ? 0 : 100);
        if (ready > 0) {
            char buf[512];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n >= 0) Record(std::string(buf, static_cast<size_t>(n)), message, seen);
            continue;
        }
        if (ended) break;  // drained what was sent before the end
        int status;
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    ::close(fd);
    ::unlink(path.c_str());

    if (seen.disabled) {
        std::cerr << "rendo-caller: the window was left disabled\n";
        return 4;
    }
    if (!seen.posted) {
        std::cerr << "rendo-caller: no message was posted\n";
        return 3;
    }
    return seen.outcome;
}
