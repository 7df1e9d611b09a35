#include "CallerWindow.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

//! The calling product's end: a datagram socket bound at the path of a window handle.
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
    ~CallerSocket() { Close(); }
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

class CallerWindowTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv runtime{"RENDO_RUNTIME_DIR", dir.Path().string()};
};

}  // namespace

TEST_F(CallerWindowTest, SendsEachRequestAsOneExactDatagram) {
    EXPECT_EQ(CallerWindowSocketPath(1234), (dir.Path() / "hwnd-1234").string());
    CallerSocket caller(1234);
    EXPECT_TRUE(EnableCallerWindow(1234, false));
    EXPECT_TRUE(BringCallerWindowToFront(1234));
    EXPECT_TRUE(EnableCallerWindow(1234, true));
    EXPECT_TRUE(PostCallerMessage(1234, 4294967295u, -5, 2));
    EXPECT_EQ(caller.Next(), "ENABLE 0");
    EXPECT_EQ(caller.Next(), "FOREGROUND");
    EXPECT_EQ(caller.Next(), "ENABLE 1");
    EXPECT_EQ(caller.Next(), "POST 4294967295 -5 2");
    EXPECT_EQ(caller.Next(), "(none)");
}

TEST_F(CallerWindowTest, GoneCallerIsNotAnError) {
    EXPECT_FALSE(EnableCallerWindow(99, false));
    CallerSocket caller(99);
    caller.Close();
    EXPECT_FALSE(PostCallerMessage(99, 32769, 5, 0));
    EXPECT_FALSE(BringCallerWindowToFront(99));
}
