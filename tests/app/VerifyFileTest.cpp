// rendo-export --verify as a whole process: whatever FILE names, it ends in time with a clear
// message and exit status 2, never a crash, a hang or memory beyond the file's own size.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "Cp932.h"
#include "TempDir.h"

// The child's environment is built from this, minus every locale variable.
extern char** environ;

namespace rendo {
namespace {

using test::TempDir;

// out and err are read back from the files the child wrote its standard output and standard error
// to.
struct TRun {
    int status = -1;  // the exit status; -1 when killed by a signal or stopped for taking too long
    // ru_maxrss from wait4, which Linux reports in kilobytes.
    long peakKilobytes = 0;
    std::string out, err;
};

// A missing or unreadable file reads as empty, so a failed spawn gives empty out and err.
std::string Read(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : std::string();
}

class VerifyFileTest : public ::testing::Test {
protected:
    //! rendo-export --verify under the locale `lang` alone (English by default, whatever the tests run under).
    TRun Verify(const std::string& file, const std::string& format = "text", const std::string& lang = "C.UTF-8") {
        // The program must be named by a path, since posix_spawn does not search PATH.
        std::vector<std::string> args = {RENDO_EXPORT_PROGRAM, "--verify", file, "--format", format};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // LANG comes first, and every inherited LANG* or LC_* entry is dropped, so an LC_ALL or
        // LC_MESSAGES from the calling shell cannot override the locale chosen here.
        std::vector<std::string> env = {"LANG=" + lang};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string kv = *e;
            if (!kv.starts_with("LANG") && !kv.starts_with("LC_")) env.push_back(kv);
        }
        std::vector<char*> envp;
        for (auto& kv : env) envp.push_back(kv.data());
        envp.push_back(nullptr);
        // Output goes to files, not pipes, so a child writing a lot cannot block on a full pipe
        // while the loop below only polls for its end.
        const std::string outFile = dir.File("stdout"), errFile = dir.File("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC empties the file each call, since every Verify in a test reuses the same two
        // names.
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        TRun run;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // status stays -1, which every caller's check on 0 or 2 rejects.
        if (spawned != 0) return run;
        int wstatus = 0;
        rusage usage{};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // WNOHANG makes wait4 return 0 while the child runs, so the loop can check the deadline
        // every 20 ms; on reaping it also fills usage.
        while (wait4(pid, &wstatus, WNOHANG, &usage) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                // The blocking wait4 after SIGKILL reaps the child, so no zombie is left and its
                // resource usage is still collected.
                kill(pid, SIGKILL);
                wait4(pid, &wstatus, 0, &usage);
                ADD_FAILURE() << file << ": still running after a minute";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A death by signal, the kill above included, gives -1.
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        run.peakKilobytes = usage.ru_maxrss;
        run.out = Read(outFile);
        run.err = Read(errFile);
        return run;
    }

    // Each test gets a fresh directory for its inputs and the captured output.
    TempDir dir;
};

// Each case must end with status 2, exactly the listed message on standard error and nothing on
// standard output.
TEST_F(VerifyFileTest, WhatIsNoFileToReadIsRefusedAtOnce) {
    const std::string fifo = dir.File("fifo.xml"), large = dir.File("large.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: no disk is spent on it.
    const int fd = open(large.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // (256 << 20) + 1 = 268435457 bytes, one byte past the 256 MB the message names; ftruncate
    // makes the file sparse.
    ASSERT_EQ(ftruncate(fd, (off_t{256} << 20) + 1), 0);
    close(fd);
    const struct {
        std::string file;
        std::string err;
    } cases[] = {
        {"/dev/zero", "rendo-export: cannot read /dev/zero: not a regular file\n"},
        {fifo, "rendo-export: cannot read " + fifo + ": not a regular file\n"},
        {"/proc/self/mem", "rendo-export: cannot read /proc/self/mem: Input/output error\n"},
        {large, "rendo-export: cannot read " + large + ": larger than 256 MB, which no intermediate file comes near\n"},
        {dir.File(""), "rendo-export: cannot read " + dir.File("") + "\n"},
        {dir.File("missing.xml"), "rendo-export: cannot read " + dir.File("missing.xml") + "\n"},
    };
    // Verify polls with a deadline, so a case that hangs fails instead of stopping the suite.
    for (const auto& c : cases) {
        const TRun run = Verify(c.file);
        EXPECT_EQ(run.status, 2) << c.file << ": " << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

// A balance beyond what a balance can be is a fault of the file, with its place.
TEST_F(VerifyFileTest, ABalanceBeyondAnyBalanceIsAFault) {
    std::string file = Read(std::string(RENDO_GOLDEN_DIR) + "/ug13-0001-q1.xml");
    // The 9 replaced bytes are ">2291245<" (1 + 7 + 1); the new figure is one above the largest
    // balance the message names.
    file.replace(file.find(">2291245<"), 9, ">922337203685479<");
    WriteFileAtomically(dir.File("f.xml"), file);
    const TRun run = Verify(dir.File("f.xml"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "rendo-export: " + dir.File("f.xml") +
                           ": line 2: KANJYOKAMOKU_ZANDAKA \"922337203685479\" is beyond the largest balance, "
                           "922337203685478 yen either way\n");
}

// Under a Japanese locale the faults and the summary are Japanese; the figures are the same bytes.
TEST_F(VerifyFileTest, FaultsAndSummaryInTheLanguageOfTheLocale) {
    std::string file = Read(std::string(RENDO_GOLDEN_DIR) + "/ug13-0001-q1.xml");
    // The sound copy is written before the edit, so the two files differ only in that balance.
    WriteFileAtomically(dir.File("sound.xml"), file);
    // "12x" is not a whole number of yen, which yields the Japanese fault below.
    file.replace(file.find(">2291245<"), 9, ">12x<");
    WriteFileAtomically(dir.File("fault.xml"), file);
    const TRun fault = Verify(dir.File("fault.xml"), "text", "ja_JP.UTF-8");
    EXPECT_EQ(fault.status, 2);
    EXPECT_EQ(fault.err, "rendo-export: " + dir.File("fault.xml") +
                             ": 2 行目: KANJYOKAMOKU_ZANDAKA \"12x\" は円単位の整数ではありません\n");
    // The same sound file is verified as csv under both locales, so standard output must match
    // byte for byte while only the summary's language differs.
    const TRun sound = Verify(dir.File("sound.xml"), "csv", "ja_JP.UTF-8");
    const TRun english = Verify(dir.File("sound.xml"), "csv");
    EXPECT_EQ(sound.status, 0) << sound.err;
    const std::string prefix = "rendo-export: " + dir.File("sound.xml") + ": ";
    ASSERT_TRUE(english.err.starts_with(prefix)) << english.err;
    // The count is cut from the English summary, between the prefix and " accounts of ", so the
    // test need not know how many accounts the golden file holds.
    const std::string accounts = english.err.substr(prefix.size(), english.err.find(" accounts of ") - prefix.size());
    EXPECT_EQ(sound.err, prefix + "ファイルの内容は サンプル商事株式会社 の科目 " + accounts + " 件です\n");
    EXPECT_EQ(sound.out, english.out);
}

// The summary on the terminal shows the client's name escaped like the table.
TEST_F(VerifyFileTest, ASoundFileGivesItsFiguresAndASafeSummary) {
    std::string file = Read(std::string(RENDO_GOLDEN_DIR) + "/ug13-empty-data.xml");
    // 15 is the length of "<KOMONSAKINAME>", so a tab and a line feed are put at the start of the
    // client's name.
    file.replace(file.find("<KOMONSAKINAME>") + 15, 0, "\t\n");
    WriteFileAtomically(dir.File("f.xml"), file);
    const TRun run = Verify(dir.File("f.xml"), "json");
    EXPECT_EQ(run.status, 0) << run.err;
    // A file with no accounts still gives a well-formed JSON document with an empty array.
    EXPECT_EQ(run.out, "{\"accounts\":[\n]}\n");
    // The tab and line feed show as \x09 and \x0A, while the other characters of the name appear
    // as they are.
    EXPECT_NE(run.err.find(": 0 accounts of \\x09\\x0A㈱テスト&<>\"', the file holds\n"), std::string::npos) << run.err;
}

// The file is read as it streams: a large file costs about its own size, not a tree of it.
TEST_F(VerifyFileTest, MemoryStaysNearTheSizeOfTheFile) {
    // The header declares Shift_JIS, so the account names below are converted with ToCp932 to
    // match.
    std::string file = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPORT><SYSTEM><GYOUMUPREFIX>UG13</GYOUMUPREFIX>"
                       "<VERSION>1</VERSION><FUNCTIONID>1</FUNCTIONID><CONNECTEDPROGRAMVER>9.0.0</CONNECTEDPROGRAMVER>"
                       "<PROGRAMNAME></PROGRAMNAME><PROGRAMVER></PROGRAMVER></SYSTEM><BASIC><KOMONSAKINAME>X</KOMONSAKINAME>"
                       "<JIGYOUNENDOFROM>20240401</JIGYOUNENDOFROM><JIGYOUNENDOTO>20250331</JIGYOUNENDOTO></BASIC><DATA>";
    const std::string name = ToCp932("普通預金口座");
    int accounts = 0;
    // Accounts are added until the text reaches 32 MiB; each has 20 sub-accounts, and its number
    // serves as code and, negated, as balance.
    while (file.size() < (size_t{32} << 20)) {
        const std::string n = std::to_string(++accounts);
        file += "<KANJYOKAMOKU Count=\"" + n + "\"><KANJYOKAMOKU_CODE>" + n + "</KANJYOKAMOKU_CODE><KANJYOKAMOKU_NAME>" +
                name + "</KANJYOKAMOKU_NAME><KANJYOKAMOKU_ZANDAKA>-" + n + "</KANJYOKAMOKU_ZANDAKA>";
        for (int s = 1; s <= 20; ++s)
            file += "<HOJYOKAMOKU Count=\"" + std::to_string(s) + "\"><HOJYOKAMOKU_CODE>" + std::to_string(s) +
                    "</HOJYOKAMOKU_CODE><HOJYOKAMOKU_NAME>" + name + "</HOJYOKAMOKU_NAME><HOJYOKAMOKU_ZANDAKA>" + n +
                    "</HOJYOKAMOKU_ZANDAKA></HOJYOKAMOKU>";
        file += "</KANJYOKAMOKU>";
    }
    file += "</DATA></REPORT>\n";
    WriteFileAtomically(dir.File("large.xml"), file);
    // The size in KiB, for comparison with the child's ru_maxrss in kilobytes.
    const long fileKilobytes = static_cast<long>(file.size() >> 10);
    file.clear();
    file.shrink_to_fit();
    const TRun run = Verify(dir.File("large.xml"), "csv");
    EXPECT_EQ(run.status, 0) << run.err;
    // accounts is the last number the loop gave out, so the summary must count every account
    // written.
    EXPECT_NE(run.err.find(": " + std::to_string(accounts) + " accounts of X, "), std::string::npos) << run.err;
    // A document tree of the file took twelve times its size.
    EXPECT_LT(run.peakKilobytes, 3 * fileKilobytes) << "file " << fileKilobytes << " kB";
}

}  // namespace
}  // namespace rendo
