#pragma once
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "CallerWindow.h"

namespace rendo::test {

//! The calling product's end of a caller window: a datagram socket bound at the path of a window
//! handle in the runtime folder (set RENDO_RUNTIME_DIR first).
class CallerSocket {
public:
    explicit CallerSocket(uint32_t window) : path_(CallerWindowSocketPath(window)) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path_.c_str(), sizeof(addr.sun_path) - 1);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            throw std::runtime_error("cannot bind " + path_);
    }
    ~CallerSocket() {
        Close();
        ::unlink(path_.c_str());
    }
    CallerSocket(const CallerSocket&) = delete;
    CallerSocket& operator=(const CallerSocket&) = delete;

    //! The next datagram, or "(none)" when nothing is waiting.
    std::string Next() {
        char buf[512];
        ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        return n < 0 ? "(none)" : std::string(buf, static_cast<size_t>(n));
    }
    //! Stops reading but leaves the socket file behind, as a crashed caller does.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace rendo::test
