/*
 * Runs file operations named by a text code on absolute paths, each confined to the folders listed
 * in a TFileConfinement. A path is split into components by its text alone, and ".." is refused.
 * Place picks the deepest listed folder that prefixes the path and opens it, following that
 * folder's own links. EntryOf then walks the remaining components with openat and O_NOFOLLOW, so
 * no link below the listed folder can redirect the walk, and ends with the parent's descriptor and
 * the last name. Each operation acts on that pair through the *at calls.
 */
#include "ConfinedFiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace rendo {
namespace {

//! A descriptor that closes itself.
class TFd {
public:
    // -1 means no descriptor; the destructor closes only a non-negative one.
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Moving hands the descriptor over and leaves -1 behind, so only one TFd closes it.
    TFd(TFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    TFd& operator=(TFd&& other) noexcept {
        // The self-check keeps x = std::move(x) from closing the descriptor it is meant to keep.
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }

private:
    int fd_;
};

using TParts = std::vector<std::string>;

//! The components of an absolute path, or nothing for a path that is not one or that climbs.
std::optional<TParts> Components(const std::string& path) {
    // A NUL is refused because the system calls would read the path only up to it.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return std::nullopt;
    TParts parts;
    size_t pos = 0;
    // Empty and "." components are dropped: "/a//b/./c" gives {a, b, c}, "/" gives no components,
    // and "/a/../b" gives nothing at all.
    while (pos < path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        const std::string part = path.substr(pos, next - pos);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(part);
        pos = next + 1;
    }
    return parts;
}

// Compares whole components, so "/data" is a prefix of "/data/x" but not of "/database".
bool StartsWith(const TParts& path, const TParts& prefix) {
    if (prefix.size() > path.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (path[i] != prefix[i]) return false;
    return true;
}

// Joining zero components gives "/".
std::string Join(const TParts& parts, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) path += "/" + parts[i];
    return path.empty() ? "/" : path;
}

//! A path placed under the deepest folder of `folders` that holds it: the folder, opened (its own
//! links are the installation's and are followed), and the components below it.
struct TPlaced {
    TFd folder;
    TParts below;
};

std::optional<TPlaced> Place(const std::string& path, const std::vector<std::string>& folders, bool strictlyInside) {
    const std::optional<TParts> parts = Components(path);
    if (!parts) return std::nullopt;
    std::vector<TParts> holding;
    for (const std::string& folder : folders) {
        const std::optional<TParts> root = Components(folder);
        // The root of the file system confines nothing.
        if (!root || root->empty() || !StartsWith(*parts, *root)) continue;
        // With strictlyInside, a folder equal to the path does not hold it, so the folder itself
        // cannot be the entry acted on through it.
        if (strictlyInside && root->size() == parts->size()) continue;
        holding.push_back(*root);
    }
    // The deepest folder that is there: a data set's folder that is still to be made lies in the
    // folder of the data list.
    std::sort(holding.begin(), holding.end(), [](const TParts& a, const TParts& b) { return a.size() > b.size(); });
    // For /srv/list/set1/f with folders /srv/list and /srv/list/set1, set1 is tried first; if it
    // cannot be opened, /srv/list is used with {set1, f} below it.
    for (const TParts& root : holding) {
        // The root is opened by its text path, so links within it are followed; O_DIRECTORY makes
        // a non-folder fail.
        TFd fd(::open(Join(root, root.size()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.Valid())
            return TPlaced{std::move(fd), TParts(parts->begin() + static_cast<std::ptrdiff_t>(root.size()), parts->end())};
    }
    return std::nullopt;
}

//! Opens the folder `name` in `parent` without following a link; makes it first when `mode` is given.
TFd OpenFolder(int parent, const std::string& name, std::optional<mode_t> mode) {
    // With O_NOFOLLOW, a link named `name` fails to open rather than being followed.
    TFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid() && errno == ENOENT && mode) {
        // EEXIST is accepted because the folder may appear between the failed open and mkdirat;
        // the reopen still refuses a link found there.
        if (::mkdirat(parent, name.c_str(), *mode) != 0 && errno != EEXIST) return TFd();
        fd = TFd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return fd;
}

//! The folder that holds the last component of a placed path, and that component's name.
struct TEntry {
    TFd folder;
    std::string name;
};

std::optional<TEntry> EntryOf(TPlaced placed) {
    // A path that is the placed folder itself has no parent-and-name pair.
    if (placed.below.empty()) return std::nullopt;
    TFd folder = std::move(placed.folder);
    for (size_t i = 0; i + 1 < placed.below.size(); ++i) {
        // OpenFolder runs before the assignment, so the parent closes only after its child is
        // open.
        folder = OpenFolder(folder.Get(), placed.below[i], std::nullopt);
        if (!folder.Valid()) return std::nullopt;
    }
    return TEntry{std::move(folder), placed.below.back()};
}

std::optional<TEntry> Entry(const std::string& path, const std::vector<std::string>& folders, bool strictlyInside) {
    std::optional<TPlaced> placed = Place(path, folders, strictlyInside);
    if (!placed) return std::nullopt;
    return EntryOf(std::move(*placed));
}

std::optional<struct stat> StatOf(const TEntry& e) {
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW describes a link itself, so a link fails both the S_ISREG and S_ISDIR
    // checks.
    if (::fstatat(e.folder.Get(), e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return st;
}

bool IsRegular(const TEntry& e) {
    const auto st = StatOf(e);
    return st && S_ISREG(st->st_mode);
}

bool InGroup(gid_t gid) {
    if (gid == ::getegid()) return true;
    gid_t groups[256];
    // At most 256 supplementary groups are read; if getgroups fails, n is -1 and no group matches.
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] == gid) return true;
    return false;
}

// Without root, a new file is owned by the effective uid, so only a file this process owns, in a
// group it belongs to, can have its owner and group given to another.
bool CanGiveOwner(const struct stat& st) { return ::geteuid() == 0 || (st.st_uid == ::geteuid() && InGroup(st.st_gid)); }

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure rather than being retried forever.
        if (w <= 0) return false;
        data += w;
        size -= static_cast<size_t>(w);
    }
    return true;
}

bool CopyContents(int in, int out) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read of 0 is end of file; EINTR retries the read.
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) return false;
    }
}

// For "r.csv" this gives ".r.csv.rendo-copy-" followed by 12 random characters.
std::string UniqueName(const std::string& name) { return "." + name + ".rendo-copy-" + UnguessableText(12); }

int Copy(const std::string& from, const std::string& to, const TFileConfinement& where) {
    // Both paths need only lie in a root, not inside a data set.
    std::optional<TEntry> source = Entry(from, where.roots, false);
    std::optional<TEntry> target = Entry(to, where.roots, false);
    if (!source || !target) return 0;
    TFd in(::openat(source->folder.Get(), source->name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    // The type is checked on the descriptor that was opened, so it describes the file actually
    // read.
    if (!in.Valid() || ::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const int folder = target->folder.Get();
    std::string temp;
    TFd out;
    // Up to 8 names are tried. Only a name collision (EEXIST) leads to another try; O_EXCL ensures
    // the file is new, and 0600 keeps it private while it is written.
    for (int attempt = 0; attempt < 8 && !out.Valid(); ++attempt) {
        temp = UniqueName(target->name);
        out = TFd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.Valid() && errno != EEXIST) return 0;
    }
    if (!out.Valid()) return 0;
    // The mask 0777 drops the set-id and sticky bits. fsync runs before linkat, so the final name
    // only ever names data already written.
    bool ok = CopyContents(in.Get(), out.Get()) && ::fchmod(out.Get(), st.st_mode & 0777) == 0 && ::fsync(out.Get()) == 0;
    // A second name for the finished file: it appears whole, and never over anything that is there.
    ok = ok && ::linkat(folder, temp.c_str(), folder, target->name.c_str(), 0) == 0;
    ::unlinkat(folder, temp.c_str(), 0);
    return ok ? 1 : 0;
}

int Replace(const std::string& fresh, const std::string& old, const TFileConfinement& where) {
    // Both paths must lie strictly inside a data set.
    std::optional<TEntry> from = Entry(fresh, where.dataSets, true);
    std::optional<TEntry> to = Entry(old, where.dataSets, true);
    if (!from || !to) return 0;
    const auto oldStat = StatOf(*to);
    if (!oldStat || !S_ISREG(oldStat->st_mode)) return 0;
    TFd fd(::openat(from->folder.Get(), from->name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // fchown is called only when the owner or group differs. When it fails, nothing has been
    // renamed.
    if ((st.st_uid != oldStat->st_uid || st.st_gid != oldStat->st_gid) &&
        ::fchown(fd.Get(), oldStat->st_uid, oldStat->st_gid) != 0)
        return 0;
    if (::fchmod(fd.Get(), oldStat->st_mode & 0777) != 0 || ::fsync(fd.Get()) != 0) return 0;
    // renameat puts the fresh file in place of the old in one step.
    return ::renameat(from->folder.Get(), from->name.c_str(), to->folder.Get(), to->name.c_str()) == 0 ? 1 : 0;
}

}  // namespace

std::string UnguessableText(size_t length) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::vector<unsigned char> random(length);
    size_t got = 0;
    while (got < length) {
        // Short reads and EINTR continue the loop until `length` bytes have been asked for.
        const ssize_t n = ::getrandom(random.data() + got, length - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    std::string text;
    // Each byte picks one of 36 letters and digits by its remainder.
    for (unsigned char c : random) text += kDigits[c % 36];
    return text;
}

int ConfinedFileOperation(const std::string& operation, const std::string& path1, const std::string& path2,
                          const TFileConfinement& where) {
    if (operation == "FEXIST") {
        // Because IsRegular does not follow links, a link to a file answers 0.
        const auto e = Entry(path1, where.roots, false);
        return e && IsRegular(*e) ? 1 : 0;
    }
    if (operation == "DEXIST") {
        std::optional<TPlaced> placed = Place(path1, where.roots, false);
        if (!placed) return 0;
        // A path that is a listed root itself was already opened as a folder, so it exists.
        if (placed->below.empty()) return 1;
        const auto e = EntryOf(std::move(*placed));
        const auto st = e ? StatOf(*e) : std::nullopt;
        return st && S_ISDIR(st->st_mode) ? 1 : 0;
    }
    if (operation == "FREAD") {
        const auto e = Entry(path1, where.roots, false);
        if (!e) return 0;
        // The file is opened and closed at once; 1 means the current permissions allow reading it.
        TFd fd(::openat(e->folder.Get(), e->name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        return fd.Valid() && ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
    }
    if (operation == "MKDIR") {
        std::optional<TPlaced> placed = Place(path1, where.roots, false);
        if (!placed) return 0;
        TFd folder = std::move(placed->folder);
        // Each missing component is made with 0775, subject to the umask. An existing component
        // that is a link stops the walk, and a path equal to a root makes nothing and answers 1.
        for (const std::string& part : placed->below) {
            folder = OpenFolder(folder.Get(), part, 0775);
            if (!folder.Valid()) return 0;
        }
        return 1;
    }
    if (operation == "MKPRIVATE") {
        const auto e = Entry(path1, where.dataSets, true);
        // mkdirat fails if anything is already there, and the parent must already exist.
        return e && ::mkdirat(e->folder.Get(), e->name.c_str(), 0700) == 0 ? 1 : 0;
    }
    if (operation == "RMDIR") {
        const auto e = Entry(path1, where.dataSets, true);
        // AT_REMOVEDIR removes only an empty folder and refuses a link in its place.
        return e && ::unlinkat(e->folder.Get(), e->name.c_str(), AT_REMOVEDIR) == 0 ? 1 : 0;
    }
    if (operation == "FDEL") {
        const auto e = Entry(path1, where.dataSets, true);
        return e && IsRegular(*e) && ::unlinkat(e->folder.Get(), e->name.c_str(), 0) == 0 ? 1 : 0;
    }
    if (operation == "FCOPY") return Copy(path1, path2, where);
    if (operation == "FLINK") {
        const auto from = Entry(path1, where.dataSets, true);
        const auto to = Entry(path2, where.dataSets, true);
        // Without AT_SYMLINK_FOLLOW a link at `from` would be linked itself; it must be a file.
        return from && to && IsRegular(*from) &&
                       ::linkat(from->folder.Get(), from->name.c_str(), to->folder.Get(), to->name.c_str(), 0) == 0
                   ? 1
                   : 0;
    }
    if (operation == "FREPLACE") return Replace(path1, path2, where);
    if (operation == "FKEEP") {
        const auto e = Entry(path1, where.roots, false);
        const auto st = e ? StatOf(*e) : std::nullopt;
        return st && S_ISREG(st->st_mode) && CanGiveOwner(*st) ? 1 : 0;
    }
    if (operation == "FROOM") {
        const auto e = Entry(path1, where.roots, false);
        const auto st = e ? StatOf(*e) : std::nullopt;
        struct statvfs vfs {};
        if (!st || !S_ISREG(st->st_mode) || ::fstatvfs(e->folder.Get(), &vfs) != 0) return 0;
        const auto size = static_cast<uint64_t>(st->st_size);
        // A file of 100 MiB needs 216 MiB free. The free space counted is f_bavail blocks of
        // f_frsize bytes each, on the file system of the folder that holds the file.
        const uint64_t needed = 2 * size + (16u << 20);
        return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize >= needed ? 1 : 0;
    }
    return -1;
}

}  // namespace rendo
