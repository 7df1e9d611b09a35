/*
 * Sends one-line text commands as datagrams to a Unix socket named after a caller's window number
 * in the runtime folder, for a caller listening there to act on. Each public function formats its
 * command and hands it to SendDatagram, which only reports whether the whole datagram left; no
 * answer is awaited.
 */
#include "CallerWindow.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "RuntimeDir.h"

namespace rendo {
namespace {

bool SendDatagram(uint32_t window, const std::string& text) {
    std::string path;
    try {
        path = CallerWindowSocketPath(window);
    } catch (const std::system_error&) {
        return false;  // no trustworthy meeting folder: no caller can be listening there either
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must fit together with its terminating NUL, which the memcpy below copies along.
    if (path.size() >= sizeof(addr.sun_path)) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);

    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Never block on a caller whose queue is full: a posted message does not wait either.
    ssize_t sent;
    // Retries only on EINTR; a full queue, a missing socket or no listener makes the send fail and
    // the call return false.
    do sent = ::sendto(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    while (sent < 0 && errno == EINTR);
    ::close(fd);
    // A partial send counts as failure.
    return sent == static_cast<ssize_t>(text.size());
}

}  // namespace

std::string CallerWindowSocketPath(uint32_t window) {
    // Window 42 gives "<runtime folder>/hwnd-42"; a std::system_error from RuntimeDir becomes
    // false in SendDatagram.
    return (std::filesystem::path(RuntimeDir()) / ("hwnd-" + std::to_string(window))).string();
}

bool EnableCallerWindow(uint32_t window, bool enable) {
    return SendDatagram(window, enable ? "ENABLE 1" : "ENABLE 0");
}

bool BringCallerWindowToFront(uint32_t window) { return SendDatagram(window, "FOREGROUND"); }

bool PostCallerMessage(uint32_t window, uint32_t message, int64_t wparam, int64_t lparam) {
    // PostCallerMessage(7, 273, 1, -2) sends "POST 273 1 -2".
    return SendDatagram(window, "POST " + std::to_string(message) + " " + std::to_string(wparam) + " " +
                                    std::to_string(lparam));
}

}  // namespace rendo
