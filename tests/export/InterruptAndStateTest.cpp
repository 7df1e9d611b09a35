// rendo-export interrupted by Ctrl-C, SIGTERM or a closed terminal, and data sets left "in use" by a run that ended
// abnormally, on the sample installation of the fixture "golden_installation". Every case ends
// with the installation as it found it: every data set free and no logon row left.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "ClientSettings.h"
#include "IniFile.h"
#include "InstallationState.h"
#include "PrivateServer.h"
#include "SampleEnvironment.h"
#include "SharedSettings.h"
#include "TempDir.h"

extern char** environ;

namespace rendo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kInstall = RENDO_GOLDEN_INSTALL;

std::string Read(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : std::string("(missing)");
}

std::string DataFolder() { return kInstall + "/appdata/orvane/tessorzaimu/data"; }
std::string InfoFile(const std::string& set) { return DataFolder() + "/" + set + "/rwacc.ini"; }

//! A process started with the installation's environment (env.sh) in a session of its own, its
//! output in files.
class TProcess {
public:
    TProcess(std::vector<std::string> args, const std::string& outDir) : err_(outDir + "/stderr") {
        std::map<std::string, std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string kv = *e;
            env[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
        }
        env.erase("RENDO_PASSWORD");
        // Its messages are compared in English, whatever the locale the tests run under.
        std::erase_if(env, [](const auto& kv) { return kv.first == "LANGUAGE" || kv.first.starts_with("LC_"); });
        env["LANG"] = "C.UTF-8";
        for (const auto& [name, value] : ReadSampleEnvironment(kInstall + "/env.sh")) env[name] = value;
        std::vector<std::string> envText;
        for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& s : envText) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (outDir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // Whatever the test runner ignores, the program starts as from a terminal.
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);
        if (posix_spawnp(&pid_, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    ~TProcess() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    bool Running() {
        if (done_) return false;
        int wstatus = 0;
        if (::waitpid(pid_, &wstatus, WNOHANG) != pid_) return true;
        Finish(wstatus);
        return false;
    }
    //! The exit status, or minus the signal that ended the process.
    int Wait() {
        if (!done_) {
            int wstatus = 0;
            ::waitpid(pid_, &wstatus, 0);
            Finish(wstatus);
        }
        return status_;
    }
    void Signal(int sig) { ::kill(pid_, sig); }
    std::string Err() const { return Read(err_); }
    bool Started() const { return pid_ > 0; }

private:
    void Finish(int wstatus) {
        done_ = true;
        status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    }
    std::string err_;
    pid_t pid_ = -1;
    bool done_ = false;
    int status_ = 0;
};

//! Another program that holds a data set's company database open (isql keeps it attached while
//! its input stays open).
class THolder {
public:
    explicit THolder(const std::string& folder) {
        int input[2];
        if (::pipe(input) != 0) throw std::runtime_error("no pipe");
        TSharedSettings shared;
        ReadDefaultLogin(fs::path(RENDO_EXPORT_PROGRAM).parent_path().string(), shared);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::string user = shared.DefaultDbUser, password = shared.DefaultDbPassword,
                    database = folder + "/rwacc.fdb";
        std::vector<char*> argv{const_cast<char*>("isql-fb"), const_cast<char*>("-q"), const_cast<char*>("-user"), user.data(),
                                const_cast<char*>("-password"), password.data(), database.data(), nullptr};
        const int spawned = posix_spawnp(&pid_, "isql-fb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        input_ = input[1];
        if (spawned != 0) throw std::runtime_error("no isql-fb");
        const char query[] = "SELECT COUNT(*) FROM ACCDEF1;\n";
        if (::write(input_, query, sizeof query - 1) != static_cast<ssize_t>(sizeof query - 1))
            throw std::runtime_error("isql-fb took no query");
        std::this_thread::sleep_for(1500ms);
    }
    ~THolder() {
        ::close(input_);
        ::waitpid(pid_, nullptr, 0);
    }
    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

class InterruptAndStateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(fs::exists(kInstall + "/env.sh")) << "the fixture makes " << kInstall; }
    void SetUp() override { remembered_ = Read(RomedaIni()); }
    void TearDown() override {
        // A case that failed must not leave the shared installation stuck for the next one, nor
        // the file it remembers changed.
        for (const char* set : {"0001", "0002"}) SetStatus(set, "1", "");
        WriteFileAtomically(RomedaIni(), remembered_);
    }
    static std::string RomedaIni() { return kInstall + "/appdata/orvane/tessorzaimu/ini/Romeda.ini"; }

    std::vector<std::string> Export(const std::string& operatorCode, std::vector<std::string> more) const {
        std::vector<std::string> args{RENDO_EXPORT_PROGRAM, "--operator", operatorCode, "--password-file",
                                      kInstall + (operatorCode == "11" ? "/operator-password" : "/restricted-operator-password")};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    //! The data set's stored state as a program that ended abnormally leaves it.
    static void SetStatus(const std::string& set, const std::string& status, const std::string& opCode) {
        IniFile ini(InfoFile(set), IniFile::Mode::Buffered);
        ini.WriteString("DATASTS", "STATUS", status);
        if (opCode.empty()) {
            ini.DeleteKey("DATASTS", "OPCODE");
            ini.DeleteKey("DATASTS", "OPERATOR");
        } else {
            ini.WriteString("DATASTS", "OPCODE", opCode);
            ini.WriteString("DATASTS", "OPERATOR", "管理者");
        }
        ini.UpdateFile();
    }
    static std::string Status(const std::string& set) {
        IniFile ini(InfoFile(set), IniFile::Mode::Buffered);
        return ini.ReadString("DATASTS", "STATUS", "");
    }

    static std::vector<std::string> NotFree() { return test::DataSetsNotFree(DataFolder()); }
    static int LogonRows() { return test::LogonRowCount(DataFolder(), RENDO_EXPORT_PROGRAM); }

    test::TempDir dir;
    std::string remembered_;
};

// The engine of the database must not act on the program's signals: whenever the interrupt comes,
// the data set in hand is finished (its file whole) and freed, the logon removed, and the exit
// status is the shell's one for the signal.
TEST_F(InterruptAndStateTest, AnInterruptFinishesTheDataSetInHandAndFreesIt) {
    const struct {
        int signal;
        std::chrono::milliseconds after;
    } cases[] = {{SIGINT, 50ms}, {SIGINT, 300ms}, {SIGINT, 350ms}, {SIGINT, 400ms}, {SIGINT, 700ms},
                 {SIGINT, 1200ms}, {SIGTERM, 350ms}, {SIGTERM, 900ms}};
    const std::string golden = Read(std::string(RENDO_GOLDEN_DIR) + "/ug13-0001-year.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + " after " + std::to_string(c.after.count()) + " ms");
        const std::string file = dir.File("interrupted.xml");
        fs::remove(file);
        TProcess run(Export("11", {"--row", "1", "--out", file}), dir.Path());
        ASSERT_TRUE(run.Started());
        std::this_thread::sleep_for(c.after);
        if (!run.Running()) {
            EXPECT_EQ(run.Wait(), 0) << run.Err();
            continue;  // this machine was quicker than the case
        }
        run.Signal(c.signal);
        const int status = run.Wait();
        if (status == 0) {
            // The signal came as the program was ending with its file written: nothing was left
            // to stop.
            EXPECT_TRUE(fs::exists(file)) << run.Err();
            EXPECT_EQ(run.Err().find("rendo-export: interrupted\n"), std::string::npos) << run.Err();
        } else if (status == -c.signal) {
            // The signal came before the program took its interrupts (a slow start, as under the
            // sanitizers): it ended at once, before it had logged on or touched a data set.
            EXPECT_FALSE(fs::exists(file));
        } else {
            EXPECT_EQ(status, 128 + c.signal) << run.Err();
        }
        EXPECT_EQ(run.Err().find("shutdown"), std::string::npos) << run.Err();
        if (fs::exists(file)) {
            EXPECT_TRUE(Read(file) == golden) << "a written file is whole";
        }
        EXPECT_EQ(NotFree(), std::vector<std::string>{});
        EXPECT_EQ(LogonRows(), 0);
    }
}

// A closed terminal (SIGHUP) while a data set is in hand stops the run like Ctrl-C, and the hangup
// that the shell passes on after the kernel's does not end it halfway. A run started with nohup
// goes on to its end.
TEST_F(InterruptAndStateTest, AClosedTerminalStopsLikeAnInterrupt) {
    const struct {
        const char* name;
        bool nohup;
        int hangups;
        int exit;
    } cases[] = {{"one hangup", false, 1, 129}, {"two hangups", false, 2, 129}, {"nohup", true, 2, 0}};
    const std::string golden = Read(std::string(RENDO_GOLDEN_DIR) + "/ug13-0001-year.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File("hangup.xml");
        fs::remove(file);
        std::vector<std::string> args = Export("11", {"--row", "1", "--out", file});
        if (c.nohup) args.insert(args.begin(), "nohup");
        TProcess run(args, dir.Path());
        ASSERT_TRUE(run.Started());
        while (run.Running() && Status("0001") != "2") std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(run.Running()) << "the data set was never seen in use\n" << run.Err();
        for (int i = 0; i < c.hangups; ++i) {
            if (i > 0) std::this_thread::sleep_for(10ms);
            run.Signal(SIGHUP);
        }
        EXPECT_EQ(run.Wait(), c.exit) << run.Err();
        EXPECT_EQ(run.Err().find("stopped at once"), std::string::npos) << run.Err();
        if (c.nohup || fs::exists(file)) {
            EXPECT_TRUE(Read(file) == golden) << "a written file is whole";
        }
        EXPECT_EQ(NotFree(), std::vector<std::string>{});
        EXPECT_EQ(LogonRows(), 0);
    }
}

// A batch stops after the data sets in hand (one per job), starts no other, and accounts for
// every data set: written, or named among those not exported.
TEST_F(InterruptAndStateTest, AnInterruptStopsABatchBetweenDataSets) {
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    for (const size_t jobs : {1u, 2u}) {
        SCOPED_TRACE("--jobs " + std::to_string(jobs));
        const std::string folder = dir.File("all-" + std::to_string(jobs));
        TProcess run(Export("11", {"--all", "--jobs", std::to_string(jobs), "--out", folder}), dir.Path());
        ASSERT_TRUE(run.Started());
        for (int i = 0; i < 300 && run.Running() && run.Err().find("[1/") == std::string::npos; ++i)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(run.Running()) << run.Err();
        // Data sets are reported as they finish, a moment after: besides those reported, each job
        // may have one in hand and one finished but not yet reported.
        const size_t reported = count(run.Err(), "rendo-export: [");
        run.Signal(SIGINT);
        EXPECT_EQ(run.Wait(), 130) << run.Err();
        const std::string err = run.Err();
        size_t written = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().extension(), ".xml") << "no temporary is left: " << entry.path();
            ++written;
        }
        EXPECT_LE(written, reported + 2 * jobs) << err;
        // The golden installation has 7 data sets that --all tries.
        ASSERT_NE(err.find("/7] "), std::string::npos) << err;
        EXPECT_LT(written, 5u) << err;
        EXPECT_NE(err.find("interrupted; " + std::to_string(7 - written) + " data sets not exported"),
                  std::string::npos)
            << err;
        EXPECT_EQ(NotFree(), std::vector<std::string>{});
        EXPECT_EQ(LogonRows(), 0);
    }
}

// "In use" left by a program that ended abnormally is freed when nobody holds the database; a
// database that another program holds keeps its mark and is refused.
TEST_F(InterruptAndStateTest, AStaleInUseIsFreedAndALiveOneIsKept) {
    SetStatus("0001", "2", "100000012");
    const std::string file = dir.File("stale.xml");
    {
        TProcess run(Export("11", {"--row", "1", "--out", file}), dir.Path());
        EXPECT_EQ(run.Wait(), 0) << run.Err();
        EXPECT_NE(run.Err().find(DataFolder() + "/0001: marked in use by operator 12 管理者, but nobody has it open"),
                  std::string::npos)
            << run.Err();
    }
    EXPECT_EQ(Status("0001"), "1");

    SetStatus("0001", "2", "100000012");
    {
        THolder holder(DataFolder() + "/0001");
        TProcess run(Export("11", {"--row", "1", "--out", dir.File("live.xml")}), dir.Path());
        EXPECT_EQ(run.Wait(), 2) << run.Err();
        EXPECT_EQ(run.Err().find("marked free again"), std::string::npos) << run.Err();
        EXPECT_EQ(Status("0001"), "2");
    }
    SetStatus("0001", "1", "");
    EXPECT_EQ(LogonRows(), 0);
}

// A server whose process stops answering in the middle of a run costs the run its time limits,
// not for ever: the run ends and names the server, and leaves the data sets as a killed run
// would, so that the next run, with the server answering again, exports them as usual.
TEST_F(InterruptAndStateTest, AServerThatStopsAnsweringEndsTheRunWithinItsTimeLimits) {
    test::PrivateServer server(dir.File("server"));
    if (!server.Available()) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    server.Start();
    std::string user;
    std::ifstream(kInstall + "/db-user") >> user;
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + kInstall +
                              "/db-password' '" + server.Dir() + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;

    const std::string clientSettings = kInstall + "/appdata/orvane/tessorzaimu/rwzaimu.ini";
    struct Restore {
        std::string file, bytes;
        ~Restore() { WriteFileAtomically(file, bytes); }
    } restore{clientSettings, Read(clientSettings)};
    {
        IniFile ini(clientSettings, IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "SYSDIR", DataFolder());
        ini.WriteString("SERVER", "CONNECTTIMEOUT", "2");
        ini.WriteString("SERVER", "REPLYTIMEOUT", "2");
        ini.UpdateFile();
    }
    const auto all = [&](const std::string& folder) {
        return Export("11", {"--server", server.Host(), "--all", "--jobs", "1", "--out", dir.File(folder)});
    };
    {
        TProcess run(all("paused"), dir.Path());
        ASSERT_TRUE(run.Started());
        for (int i = 0; i < 500 && run.Running() && run.Err().find("[1/") == std::string::npos; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(run.Running()) << run.Err();
        ASSERT_EQ(::kill(server.Pid(), SIGSTOP), 0);
        struct Resume {
            pid_t pid;
            ~Resume() { ::kill(pid, SIGCONT); }
        } resume{server.Pid()};
        const auto stopped = std::chrono::steady_clock::now();
        while (run.Running() && std::chrono::steady_clock::now() - stopped < 30s) std::this_thread::sleep_for(50ms);
        ASSERT_FALSE(run.Running()) << "still waiting for the paused server\n" << run.Err();
        EXPECT_EQ(run.Wait(), 2) << run.Err();
        EXPECT_NE(run.Err().find("[エラー] データベースサーバー「" + server.Host() + "」"), std::string::npos) << run.Err();
        // What went wrong is the server: no data set is said to be missing its books, and the run
        // was not interrupted, as nobody sent it a signal.
        EXPECT_EQ(run.Err().find("このフォルダには財務データがありません。"), std::string::npos) << run.Err();
        EXPECT_EQ(run.Err().find("interrupted"), std::string::npos) << run.Err();
    }

    TProcess again(all("again"), dir.Path());
    EXPECT_EQ(again.Wait(), 2) << again.Err();  // as every run over the installation: one data set fails
    EXPECT_NE(again.Err().find("5 written, 0 stopped, 1 failed, 1 not opened"), std::string::npos) << again.Err();
    TProcess list(Export("11", {"--server", server.Host(), "--list"}), dir.Path());
    EXPECT_EQ(list.Wait(), 0) << list.Err();
    EXPECT_EQ(Read(dir.File("stdout")).find("使用中"), std::string::npos) << Read(dir.File("stdout"));
    server.Stop();
    EXPECT_EQ(LogonRows(), 0);
}

// --clear-state follows the details' rule: full rights or the operator holding the state may clear
// it; a damaged data set is not mended by clearing; and a state is never cleared under a program
// that still has the data set open.
TEST_F(InterruptAndStateTest, ClearStateFollowsTheDetailsRule) {
    const struct {
        const char* name;
        std::string operatorCode, status, holder;
        bool heldOpen;
        int exit;
        std::string after;
    } cases[] = {
        {"full rights, held by another", "11", "2", "100000012", false, 0, "1"},
        {"the holder, without full rights", "12", "2", "100000012", false, 0, "1"},
        {"neither", "12", "2", "100000011", false, 2, "2"},
        {"damaged", "11", "10", "", false, 2, "10"},
        {"free", "11", "1", "", false, 0, "1"},
        {"still open in another program", "11", "2", "100000012", true, 2, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetStatus("0002", c.status, c.holder);
        std::optional<THolder> open;
        if (c.heldOpen) open.emplace(DataFolder() + "/0002");
        TProcess run(Export(c.operatorCode, {"--row", "2", "--clear-state"}), dir.Path());
        EXPECT_EQ(run.Wait(), c.exit) << run.Err();
        EXPECT_EQ(Status("0002"), c.after);
        if (c.heldOpen) {
            EXPECT_NE(run.Err().find("another program still has the data set open"), std::string::npos) << run.Err();
            EXPECT_EQ(run.Err().find("free"), std::string::npos) << run.Err();
        }
    }
    EXPECT_EQ(LogonRows(), 0);
}

// --rebuild is the details' rebuild for scripts: it asks first, and without a terminal it needs
// --yes; a data set that another program has open is refused with that reason; the rebuilt data
// set exports the same bytes as before, and the old file stays beside it.
TEST_F(InterruptAndStateTest, RebuildReplacesTheBooksOnlyWhenAskedAndNobodyHasThemOpen) {
    const std::string folder = DataFolder() + "/0002";
    auto copiesAside = [&] {
        std::vector<std::string> copies;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind("rwacc_before_rebuild_", 0) == 0) copies.push_back(e.path().string());
        return copies;
    };
    auto inode = [&] {
        struct stat st {};
        ::stat((folder + "/rwacc.fdb").c_str(), &st);
        return st.st_ino;
    };
    TProcess before(Export("11", {"--row", "2", "--out", dir.File("before.xml")}), dir.Path());
    ASSERT_EQ(before.Wait(), 0) << before.Err();
    const ino_t old = inode();

    TProcess unasked(Export("11", {"--row", "2", "--rebuild"}), dir.Path());
    EXPECT_EQ(unasked.Wait(), 2);
    EXPECT_NE(unasked.Err().find("--yes"), std::string::npos) << unasked.Err();
    {
        THolder open(folder);
        TProcess refused(Export("11", {"--row", "2", "--rebuild", "--yes"}), dir.Path());
        EXPECT_EQ(refused.Wait(), 2);
        EXPECT_NE(refused.Err().find("このデータは他で使用されているため、再構築できません。"), std::string::npos) << refused.Err();
    }
    EXPECT_EQ(inode(), old);
    EXPECT_TRUE(copiesAside().empty());

    TProcess rebuilt(Export("11", {"--row", "2", "--rebuild", "--yes"}), dir.Path());
    EXPECT_EQ(rebuilt.Wait(), 0) << rebuilt.Err();
    EXPECT_NE(inode(), old);
    const std::vector<std::string> copies = copiesAside();
    ASSERT_EQ(copies.size(), 1u);
    TProcess after(Export("11", {"--row", "2", "--out", dir.File("after.xml")}), dir.Path());
    ASSERT_EQ(after.Wait(), 0) << after.Err();
    EXPECT_EQ(Read(dir.File("after.xml")), Read(dir.File("before.xml")));
    for (const std::string& copy : copies) fs::remove(copy);
    EXPECT_EQ(Status("0002"), "1");
    EXPECT_EQ(LogonRows(), 0);
}

}  // namespace
}  // namespace rendo
