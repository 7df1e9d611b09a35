#include "AtomicFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "AtomicFileCalls.h"
#include "TempDir.h"

using namespace rendo;
namespace fs = std::filesystem;

namespace {

//! Puts the real system calls back at the end of a test that swapped some.
class ScopedCalls {
public:
    ScopedCalls() : saved_(AtomicFileCalls()) {}
    ~ScopedCalls() { AtomicFileCalls() = saved_; }
    ScopedCalls(const ScopedCalls&) = delete;
    ScopedCalls& operator=(const ScopedCalls&) = delete;

private:
    TAtomicFileCalls saved_;
};

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

size_t OpenDescriptors() { return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), {})); }

int writeCalls = 0;

// Writes a little and then runs out of space, so a part of the file is already on disk.
ssize_t WriteThenDiskFull(int fd, const void* data, size_t size) {
    if (++writeCalls > 2) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, std::min<size_t>(size, 4));
}
int FsyncFails(int) {
    errno = EIO;
    return -1;
}
int RenameFails(const char*, const char*) {
    errno = EXDEV;
    return -1;
}
// What a slow or interrupted disk does: short writes and EINTR.
ssize_t ShortAndInterrupted(int fd, const void* data, size_t size) {
    if (++writeCalls % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, std::min<size_t>(size, 3));
}
// The process is killed in the middle of writing, as by kill -9 or a power cut of the program.
ssize_t WriteThenKilled(int fd, const void* data, size_t size) {
    ::write(fd, data, std::min<size_t>(size, 10));
    ::raise(SIGKILL);
    return -1;
}

int toParent = -1, fromParent = -1;
// Writes a part, tells the parent, and goes on only when the parent says so.
ssize_t WriteThenWait(int fd, const void* data, size_t size) {
    ssize_t n = ::write(fd, data, std::min<size_t>(size, 10));
    char c = 'w';
    if (::write(toParent, &c, 1) != 1 || ::read(fromParent, &c, 1) < 0) ::_exit(3);
    toParent = -1;
    AtomicFileCalls().Write = ::write;
    return n;
}

const std::string kNewBytes(1000, 'n');

}  // namespace

// Whichever step fails, the target keeps its bytes and mode (or stays absent), the temporary file
// is gone and no descriptor is left open.
TEST(AtomicFileFaults, AFailedWriteSyncOrRenameLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* step;
        TAtomicFileCalls calls;
        const char* message;
    };
    const Case cases[] = {
        {"write", {WriteThenDiskFull, ::fsync, ::rename}, "ファイルに書き込めません"},
        {"fsync", {::write, FsyncFails, ::rename}, "ファイルに書き込めません"},
        {"rename", {::write, ::fsync, RenameFails}, "ファイルを置き換えられません"},
    };
    for (const Case& c : cases) {
        for (bool targetExists : {true, false}) {
            SCOPED_TRACE(std::string(c.step) + (targetExists ? " over an old file" : " of a new file"));
            test::TempDir dir;
            const std::string target = dir.File("out.xml");
            if (targetExists) {
                WriteFileAtomically(target, "old bytes");
                ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
            }
            const size_t descriptors = OpenDescriptors();
            ScopedCalls restore;
            AtomicFileCalls() = c.calls;
            writeCalls = 0;
            try {
                WriteFileAtomically(target, kNewBytes);
                ADD_FAILURE() << "expected an error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()).rfind(std::string(c.message) + ": " + target + ": ", 0), 0u) << e.what();
            }
            EXPECT_EQ(OpenDescriptors(), descriptors);
            if (targetExists) {
                EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"out.xml"});
                EXPECT_EQ(Read(target), "old bytes");
                EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
            } else {
                EXPECT_TRUE(Names(dir.Path()).empty());
            }
        }
    }
}

TEST(AtomicFileFaults, ShortWritesAndInterruptsStillWriteTheWholeFile) {
    test::TempDir dir;
    ScopedCalls restore;
    AtomicFileCalls().Write = ShortAndInterrupted;
    writeCalls = 0;
    WriteFileAtomically(dir.File("out.xml"), kNewBytes);
    EXPECT_EQ(Read(dir.File("out.xml")), kNewBytes);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"out.xml"});
}

// A save killed halfway leaves its temporary file (nothing can remove it then); the next save in
// that folder, of whatever file, removes it.
TEST(AtomicFileFaults, TheNextSaveRemovesWhatAKilledSaveLeft) {
    test::TempDir dir;
    const std::string target = dir.File("out.xml");
    WriteFileAtomically(target, "old bytes");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFileCalls().Write = WriteThenKilled;
        WriteFileAtomically(target, kNewBytes);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Read(target), "old bytes");
    ASSERT_EQ(Names(dir.Path()).size(), 2u) << "the killed save's temporary file";

    WriteFileAtomically(dir.File("Romeda.ini"), "[A]\r\n");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"Romeda.ini", "out.xml"}));
    EXPECT_EQ(Read(target), "old bytes");
}

// Only our own stale files go: not the temporary file of a save still running in another process,
// not files that merely look alike, not a link (nor what it leads to), a folder or another user's file.
TEST(AtomicFileFaults, TheCleanUpLeavesRunningSavesAndOtherFilesAlone) {
    test::TempDir dir;
    test::TempDir elsewhere;
    const std::string outside = elsewhere.File("precious.txt");
    Put(outside, "precious");
    Put(dir.File("left.xml.rendo-tmp-Zz9aB0"), "stale");  // as a killed save leaves it
    const std::set<std::string> foreign = {"report.xml.Ab12Cd",        "report.xml.rendo-tmp-Ab12C",
                                           "report.xml.rendo-tmp-Ab12C!", "report.xml.rendo-tmp-Ab12Cd.bak",
                                           "link.xml.rendo-tmp-Ab12Cd",  "folder.rendo-tmp-Ab12Cd",
                                           "other.xml.rendo-tmp-Ab12Cd"};
    for (const std::string& name : foreign) {
        if (name.rfind("link", 0) == 0)
            fs::create_symlink(outside, dir.File(name));
        else if (name.rfind("folder", 0) == 0)
            fs::create_directory(dir.File(name));
        else
            Put(dir.File(name), "not ours to remove");
    }
    ASSERT_EQ(::lchown(dir.File("other.xml.rendo-tmp-Ab12Cd").c_str(), 65534, 65534), 0);

    int up[2], down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        toParent = up[1];
        fromParent = down[0];
        AtomicFileCalls().Write = WriteThenWait;
        WriteFileAtomically(dir.File("running.xml"), kNewBytes);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(up[0], &c, 1), 1);  // the other save is halfway through its file
    const std::set<std::string> before = Names(dir.Path());

    WriteFileAtomically(dir.File("mine.xml"), "mine");
    std::set<std::string> expected = before;
    expected.erase("left.xml.rendo-tmp-Zz9aB0");
    expected.insert("mine.xml");
    EXPECT_EQ(Names(dir.Path()), expected);
    EXPECT_EQ(Read(outside), "precious");

    ASSERT_EQ(::write(down[1], "g", 1), 1);  // the other save finishes its file undisturbed
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(dir.File("running.xml")), kNewBytes);
    for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
    for (const std::string& name : foreign) EXPECT_TRUE(fs::exists(fs::symlink_status(dir.File(name)))) << name;
}

// A replaced file keeps its permission bits but not its set-id and sticky bits; another user's file
// (when root replaces it) gives away no more than a new file under the umask would.
TEST(AtomicFileMode, AReplacedFileKeepsItsPermissionsButNoSetIdBits) {
    struct Case {
        const char* what;
        bool exists;
        bool othersFile;
        mode_t oldMode;
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {
        {"a new file", false, false, 0, 022, 0644},
        {"a new file under umask 077", false, false, 0, 077, 0600},
        {"our own file of mode 0640", true, false, 0640, 022, 0640},
        {"our own file wider than the umask", true, false, 0666, 077, 0666},
        {"our own file with set-id bits", true, false, 06777, 022, 0777},
        {"our own sticky file", true, false, 01644, 022, 0644},
        {"another user's file with set-id bits", true, true, 06777, 022, 0644},
        {"another user's file under umask 077", true, true, 0666, 077, 0600},
        {"another user's narrower file", true, true, 0600, 022, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string target = dir.File("out.xml");
        if (c.exists) {
            Put(target, "old bytes");
            if (c.othersFile) {
                ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0) << "needs root";
            }
            ASSERT_EQ(::chmod(target.c_str(), c.oldMode), 0);
        }
        const mode_t saved = ::umask(c.umask);
        WriteFileAtomically(target, kNewBytes);
        ::umask(saved);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(Read(target), kNewBytes);
    }
}
