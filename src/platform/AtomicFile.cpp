#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "AtomicFileCalls.h"

namespace rendo {
namespace {

// The temporary file is "<target>.rendo-tmp-XXXXXX". The marker tells our own files apart from
// anything else in the user's folder, so that only they are ever removed.
constexpr std::string_view kTemporaryMarker = ".rendo-tmp-";
constexpr size_t kRandomLength = 6;  // the XXXXXX that mkostemp fills with letters and digits

std::string FolderOf(const std::string& path) {
    auto pos = path.find_last_of('/');
    if (pos == std::string::npos) return ".";
    if (pos == 0) return "/";
    return path.substr(0, pos);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
    throw std::runtime_error(what + ": " + path + ": " + std::strerror(err));
}

bool IsTemporaryName(std::string_view name) {
    if (name.size() <= kTemporaryMarker.size() + kRandomLength) return false;
    const size_t marker = name.size() - kRandomLength - kTemporaryMarker.size();
    if (name.substr(marker, kTemporaryMarker.size()) != kTemporaryMarker) return false;
    for (char c : name.substr(name.size() - kRandomLength))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// A save holds an exclusive lock on its temporary file until the file is renamed or removed, and
// the kernel drops the lock when the process dies however it dies. A temporary file that can be
// locked therefore belongs to no running save: it was left by a save that was killed.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        FileDescriptor fd(::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.Get() < 0) continue;
        struct stat held {}, named {};
        if (::fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) continue;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save in progress
        // Remove the name only while it is still the file we locked.
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Setting the umask to read it would, for that moment, let files that other threads create (the
// jobs of a batch, the database engine) come out without it; the kernel reports it instead.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

//! Creates the temporary file beside `path` and locks it; `tmp` receives its name.
int CreateLockedTemporary(const std::string& path, std::string& tmp) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        tmp = path + std::string(kTemporaryMarker) + std::string(kRandomLength, 'X');
        int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
        if (fd < 0) Fail("ファイルを作成できません", path, errno);
        // Between creating and locking, another save's clean-up may have taken the new file for
        // a stale one; it is ours only when the lock is ours and the name still leads to it.
        struct stat st {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    Fail("ファイルを作成できません", path, EAGAIN);
}

}  // namespace

TAtomicFileCalls& AtomicFileCalls() {
    static TAtomicFileCalls calls{::write, ::fsync, ::rename};
    return calls;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, std::optional<mode_t> fixedMode) {
    const TAtomicFileCalls& calls = AtomicFileCalls();
    // Only a regular file is replaced: renaming over a link, a device or a pipe would put a file
    // where the user had something else, and the link's target would never get the new bytes.
    struct stat st {};
    const bool exists = lstat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) throw std::runtime_error("通常のファイルではないため置き換えられません: " + path);
    RemoveStaleTemporaries(FolderOf(path));
    std::string tmp;
    FileDescriptor fd(CreateLockedTemporary(path, tmp));
    auto fail = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        Fail(what, path, err);
    };
    // A new file gets 0666 less the umask. A replaced file keeps its permission bits, but never its
    // set-user-id, set-group-id or sticky bit: the new file belongs to whoever saves it, so those
    // bits would hand the saver's identity to anyone who may run it. Another user's file gives
    // away no more than a new file of ours would, or root saving over a file of mode 0777 would
    // leave a file that everyone may change behind root's name.
    const mode_t newFileMode = 0666 & ~CurrentUmask();
    mode_t mode = newFileMode;
    if (fixedMode) {
        mode = *fixedMode & 0777;
    } else if (exists) {
        mode = st.st_mode & 0777;
        if (st.st_uid != ::geteuid()) mode &= newFileMode;
    }
    if (::fchmod(fd.Get(), mode) != 0) fail("ファイルを作成できません", errno);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = calls.Write(fd.Get(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("ファイルに書き込めません", errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (calls.Fsync(fd.Get()) != 0) fail("ファイルに書き込めません", errno);
    // Still locked while it is renamed, so no clean-up takes it away in between.
    if (calls.Rename(tmp.c_str(), path.c_str()) != 0) fail("ファイルを置き換えられません", errno);
    int dfd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace rendo
