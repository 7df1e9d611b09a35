#include "NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "RuntimeDir.h"

namespace rendo {
namespace {

std::string LockFilePath(const std::string& name) {
    // A name is one file name; Windows names may carry a "Global\" style prefix.
    std::string file = "mutex-" + name;
    for (char& c : file)
        if (c == '/' || c == '\\') c = '_';
    return (std::filesystem::path(RuntimeDir()) / file).string();
}

int OpenRetryingInterrupts(const std::string& path, int flags) {
    // A link in the folder could make us create or lock a file of somebody else's choosing.
    int fd;
    do fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int FlockRetryingInterrupts(int fd, int op) {
    int r;
    do r = ::flock(fd, op);
    while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

bool NamedMutexExists(const std::string& name) {
    // Read-only, so a lock file made by another user can be tested too. A shared lock is only
    // refused while someone holds the exclusive one; two testers never disturb each other.
    int fd = OpenRetryingInterrupts(LockFilePath(name), O_RDONLY);
    if (fd < 0) return false;
    bool held = FlockRetryingInterrupts(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // also drops the shared lock
    return held;
}

std::optional<NamedMutex> NamedMutex::TryCreate(const std::string& name) {
    std::string path = LockFilePath(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    int fd = OpenRetryingInterrupts(path, O_RDONLY | O_CREAT);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create the lock file " + path);
    // A tester holds its shared lock for a moment only; wait that out before calling the mutex taken.
    for (int attempt = 0;; ++attempt) {
        if (FlockRetryingInterrupts(fd, LOCK_EX | LOCK_NB) == 0) return NamedMutex(name, fd);
        int err = errno;
        if (err != EWOULDBLOCK || attempt == 20) {
            ::close(fd);
            if (err == EWOULDBLOCK) return std::nullopt;
            throw std::system_error(err, std::generic_category(), "cannot lock " + path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0) ::close(fd_);
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept : name_(std::move(other.name_)), fd_(other.fd_) {
    other.fd_ = -1;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        name_ = std::move(other.name_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

}  // namespace rendo
