/*
 * Runs InitFolders on a machine built in a temporary folder and checks what it creates, reads and
 * writes: the ini, log and temp folders, the path fields of WorkFolders and the connection
 * settings, and the client settings file with its APPLICATION, LOCAL and SERVER sections. Before
 * each test the fixture points the three environment variables into the folder, writes the default
 * login file beside the program and resets the process-wide records, so a test is a first run
 * unless it writes a settings file itself. Later tests read and save the settings of a connection
 * kind and check the file's mode after each kind of writer.
 */
#include "WorkFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "AppInfo.h"
#include "ClientSettings.h"
#include "ConnectionSettings.h"
#include "IniFile.h"
#include "LastConnectionKind.h"
#include "SharedSettings.h"
#include "TempDir.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

// One machine per test: application data, documents and TEMP in a temporary folder, the program in
// its bin folder with the default login file beside it, and the process-wide records fresh.
class InitFoldersTest : public ::testing::Test {
protected:
    // Earlier values are kept as optionals so that TearDown can tell an unset variable from an
    // empty one and unset it again.
    void SetUp() override {
        for (const char* name : {"RENDO_COMMON_APPDATA", "RENDO_DOCUMENTS", "TEMP"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        fs::create_directories(dir.File("bin"));
        fs::create_directories(dir.File("tmp"));
        setenv("RENDO_COMMON_APPDATA", dir.File("programdata").c_str(), 1);
        setenv("RENDO_DOCUMENTS", dir.File("documents").c_str(), 1);
        setenv("TEMP", dir.File("tmp").c_str(), 1);
        // The tests expect this user upper-cased and this password lower-cased once InitFolders
        // has read them.
        std::ofstream(dir.File("bin/rendo.ini")) << "[DefaultLogin]\nUser=ANCPPO\nPassword=plumbo\n";
        // AppInfo is process-wide, so it is emptied and refilled with its defaults rather than
        // left as an earlier test set it.
        AppInfo() = {};
        SetAppInfoDefaults(AppInfo());
        ctx.Connection = {};
        ctx.Shared = {};
        // WorkFolders is process-wide too; without this a test could see paths into an earlier
        // test's temporary folder.
        WorkFolders() = {};
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    std::string Program() const { return dir.File("bin/romeda-rendo"); }
    // The data subfolder of this folder is only named in SysDir and never created, as the first
    // test checks.
    std::string DataDir() const { return dir.File("programdata/orvane/tessorzaimu"); }
    std::string SettingsFile() const { return DataDir() + "/rwzaimu.ini"; }
    void WriteSettings(const std::string& text) {
        fs::create_directories(DataDir());
        // Binary mode sends the text to the file byte for byte, including any \r\n line ends a
        // test writes.
        std::ofstream(SettingsFile(), std::ios::binary) << text;
    }

    test::TempDir dir;
    //! The records a session's context would hand to the start-up.
    struct {
        TConnectionSettings Connection;
        TSharedSettings Shared;
    } ctx;

private:
    // Each variable's name with its value before SetUp, or nullopt when it was unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(InitFoldersTest, FirstRunCreatesTheFoldersAndADefaultSettingsFile) {
    InitFolders(Program(), ctx.Connection, ctx.Shared);

    const TWorkFolders& wf = WorkFolders();
    const TConnectionSettings& cs = ctx.Connection;
    // Streaming sub into the failure names the folder that is missing.
    for (const char* sub : {"ini", "log", "temp"}) EXPECT_TRUE(fs::is_directory(DataDir() + "/" + sub)) << sub;
    EXPECT_TRUE(fs::is_directory(dir.File("documents/orvane/tessorzaimu")));
    EXPECT_FALSE(fs::exists(DataDir() + "/data"));
    EXPECT_EQ(wf.ProgramDir, dir.File("bin"));
    // ProductDir is the parent of the program's bin folder, which here is the temporary folder
    // itself.
    EXPECT_EQ(wf.ProductDir, dir.Path().string());
    EXPECT_EQ(wf.IniDir, DataDir() + "/ini");
    EXPECT_EQ(cs.LogDir, DataDir() + "/log");
    EXPECT_EQ(wf.SystemTempDir, dir.File("tmp"));
    // The vrqview folder sits inside the system temporary folder.
    EXPECT_EQ(wf.EChoboDir, dir.File("tmp/vrqview"));
    EXPECT_EQ(wf.ClientSettingsFile, SettingsFile());

    EXPECT_EQ(cs.SysDir, DataDir() + "/data");
    EXPECT_EQ(cs.DbUser, "ANCPPO");
    EXPECT_EQ(cs.DbPassword, "plumbo");
    EXPECT_EQ(cs.ServerName, "");
    EXPECT_EQ(cs.GroupId, 10000);
    EXPECT_FALSE(cs.PcName.empty());

    IniFile ini(SettingsFile());
    // A first run writes exactly these three sections, in this order.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"APPLICATION", "LOCAL", "SERVER"}));
    EXPECT_EQ(ini.ReadSectionValues("APPLICATION"),
              (std::vector<std::string>{"TOP=0", "LEFT=0", "WIDTH=1024", "HEIGHT=738", "CONNECT=0"}));
    EXPECT_EQ(ini.ReadSectionValues("LOCAL"),
              (std::vector<std::string>{"HOSTNAME=", "GOGLOBAL=NO", "GROUP=NO", "SYSDIR=" + DataDir() + "/data",
                                        "USER=ANCPPO", "PASSWORD=plumbo"}));
    // SERVER differs from LOCAL only in its empty SYSDIR; both take the login from the file beside
    // the program.
    EXPECT_EQ(ini.ReadSectionValues("SERVER"),
              (std::vector<std::string>{"HOSTNAME=", "GOGLOBAL=NO", "GROUP=NO", "SYSDIR=", "USER=ANCPPO",
                                        "PASSWORD=plumbo"}));
}

TEST_F(InitFoldersTest, AnEmptyLocalSectionIsRewrittenAndTheAccountingProductsSectionsErased) {
    // LOCAL holds only a blank line and counts as empty, so it is written afresh; DATABASE and
    // MAINFORM are erased while SBC is kept.
    WriteSettings("[DATABASE]\nX=1\n[LOCAL]\n\n[MAINFORM]\nY=2\n[SBC]\nHOSTNAME=sbc1\n");
    InitFolders(Program(), ctx.Connection, ctx.Shared);
    IniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString("LOCAL", "USER", "?"), "ANCPPO");
    EXPECT_EQ(ini.ReadString("LOCAL", "SYSDIR", "?"), DataDir() + "/data");
    EXPECT_FALSE(ini.SectionExists("DATABASE"));
    EXPECT_FALSE(ini.SectionExists("MAINFORM"));
    EXPECT_EQ(ini.ReadString("SBC", "HOSTNAME", "?"), "sbc1");
    EXPECT_EQ(ctx.Connection.DbPassword, "plumbo");
}

TEST_F(InitFoldersTest, TheLocalSectionIsReadWithItsCaseRulesAndTheStandAloneAdjustments) {
    // CR LF line ends and mixed case: the user is read upper-cased and the password lower-cased,
    // backslashes in SYSDIR become slashes, HOSTNAME and GOGLOBAL are dropped (empty server name,
    // false) while GROUP=yes stands and GroupId stays 10000.
    WriteSettings("[LOCAL]\r\nHOSTNAME=dbhost\r\nGOGLOBAL=yes\r\nGROUP=yes\r\n"
                  "SYSDIR=\\srv\\tessorzaimu\\Data\r\nUSER=ancppo\r\nPASSWORD=PlUmBo\r\n");
    InitFolders(Program(), ctx.Connection, ctx.Shared);
    const TConnectionSettings& cs = ctx.Connection;
    EXPECT_EQ(cs.ServerName, "");
    EXPECT_FALSE(cs.GoGlobal);
    EXPECT_TRUE(cs.UseGroup);
    EXPECT_EQ(cs.SysDir, "/srv/tessorzaimu/Data");
    EXPECT_EQ(cs.DbUser, "ANCPPO");
    EXPECT_EQ(cs.DbPassword, "plumbo");
    EXPECT_EQ(cs.GroupId, 10000);
    // The file itself is left as it was.
    EXPECT_EQ(IniFile(SettingsFile()).ReadString("LOCAL", "HOSTNAME", ""), "dbhost");
}

TEST_F(InitFoldersTest, TheDefaultLoginComesFromTheFileBesideTheProgram) {
    // Replaces the fixture's login file before the run.
    std::ofstream(dir.File("bin/rendo.ini")) << "[DefaultLogin]\nUser=sysdba\nPassword=Other\n";
    InitFolders(Program(), ctx.Connection, ctx.Shared);
    EXPECT_EQ(ctx.Connection.DbUser, "SYSDBA");
    EXPECT_EQ(ctx.Connection.DbPassword, "other");
    // The file keeps the user as written, while the value in memory is upper-cased.
    EXPECT_EQ(IniFile(SettingsFile()).ReadString("SERVER", "USER", ""), "sysdba");
}

TEST_F(InitFoldersTest, ASettingsFileThatCannotBeWrittenEndsTheStart) {
    // A folder where the settings file should be: it can be neither read nor replaced.
    fs::create_directories(SettingsFile());
    ctx.Shared.ApplicationName = "ignored";
    // The failure comes as a thrown EInitFoldersError rather than a return value.
    EXPECT_THROW_MESSAGE(InitFolders(Program(), ctx.Connection, ctx.Shared), EInitFoldersError,
                         "アプリケーションの初期設定がおこなわれていないため\rを終了します。");
}

TEST_F(InitFoldersTest, ClientSettingsOfAConnectionKindAreReadAndSaved) {
    InitFolders(Program(), ctx.Connection, ctx.Shared);
    TConnectionSettings& cs = ctx.Connection;

    EXPECT_TRUE(ReadClientSettings(2, ctx.Connection, ctx.Shared));  // no SBC section: the defaults
    EXPECT_EQ(cs.ServerName, "");
    EXPECT_EQ(cs.DbUser, "ANCPPO");
    EXPECT_EQ(cs.DbPassword, "plumbo");
    EXPECT_FALSE(cs.GoGlobal);

    // DataPlaceMode 1 makes SaveClientSettings write the SERVER section, as the GROUP check below
    // shows.
    cs.DataPlaceMode = 1;
    cs.ServerName = "dbserver";
    cs.SysDir = "c:/tessorzaimu/data";
    cs.DbUser = "ANCPPO";
    cs.DbPassword = "secret";
    cs.UseGroup = true;
    SaveClientSettings(ctx.Connection);
    // Emptying the record means every value checked below can only have come from the file.
    cs = {};
    EXPECT_TRUE(ReadClientSettings(1, ctx.Connection, ctx.Shared));
    EXPECT_EQ(cs.ServerName, "dbserver");
    EXPECT_EQ(cs.SysDir, "c:/tessorzaimu/data");
    EXPECT_EQ(cs.DbPassword, "secret");
    EXPECT_FALSE(cs.UseGroup);  // not read here
    IniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString("SERVER", "GROUP", ""), "YES");
    // Saving one connection kind leaves the LOCAL section's first-run password in place.
    EXPECT_EQ(ini.ReadString("LOCAL", "PASSWORD", ""), "plumbo");
}

// The client settings hold the database login's password: whoever writes them, a new file and a
// rewritten one are for their owner's eyes only; the folder's other files keep their modes.
TEST_F(InitFoldersTest, TheClientSettingsFileIsReadableByItsOwnerOnly) {
    // Each case names a writer for the trace and gives the call that rewrites the file; nullptr
    // leaves the first run as the only writer.
    const struct {
        const char* writer;
        void (*write)(TConnectionSettings& cs);
    } cases[] = {
        {"the first run", nullptr},
        {"the defaults written again", [](TConnectionSettings& cs) { ASSERT_TRUE(WriteDefaultClientSettings(cs)); }},
        {"a connection kind's settings", [](TConnectionSettings& cs) { SaveClientSettings(cs); }},
        {"the last connection kind", [](TConnectionSettings&) { WriteLastConnectionKind(1); }},
    };
    // With umask 022 a file created with ordinary modes would be 0644, so the 0600 expected below
    // cannot come from the mask; the old mask is restored after the loop.
    const mode_t savedMask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        // Removing the application data folder makes each case a first run again.
        fs::remove_all(dir.File("programdata"));
        InitFolders(Program(), ctx.Connection, ctx.Shared);
        const std::string neighbour = DataDir() + "/ini/Romeda.ini";
        // This file, created under the same mask, must stay at 0644, which shows that only the
        // settings file is narrowed.
        IniFile(neighbour).WriteString("UTIWAKESYO", "KOMONSAKI", "1");
        if (c.write) {
            // Widening the mode first means the check below also proves that a rewrite narrows an
            // existing file.
            fs::permissions(SettingsFile(), fs::perms(0644));  // as an earlier version left it
            c.write(ctx.Connection);
        }
        // Owner read and write only, that is 0600.
        EXPECT_EQ(fs::status(SettingsFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::status(neighbour).permissions(), fs::perms(0644));
        // Every writer leaves the LOCAL password as the first run wrote it.
        EXPECT_EQ(IniFile(SettingsFile()).ReadString("LOCAL", "PASSWORD", ""), "plumbo");
    }
    ::umask(savedMask);
}

}  // namespace
}  // namespace rendo
