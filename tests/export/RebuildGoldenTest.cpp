// The rebuild of a company database, on a data set of the sample installation of the fixture
// "golden_installation": what rendo-export writes from the rebuilt database is the golden file, byte
// for byte. The installation is left as it was found.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ClientSettings.h"
#include "DataModule.h"
#include "DataRebuild.h"
#include "MessageBox.h"
#include "SampleEnvironment.h"
#include "SessionContext.h"
#include "SharedSettings.h"
#include "TempDir.h"

// The POSIX process environment, read by Export to fill the variables that env.sh does not set.
extern char** environ;

namespace rendo {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes untranslated for the byte-for-byte comparison; a file that cannot be
// opened reads as empty.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

//! Runs rendo-export with the installation's environment; its exit status.
int Export(const std::vector<std::string>& more) {
    // Values from env.sh take precedence, and the test's own variables only fill gaps.
    // RENDO_PASSWORD is never passed on, so the password comes from the password file alone.
    std::map<std::string, std::string> env = ReadSampleEnvironment(std::string(RENDO_GOLDEN_INSTALL) + "/env.sh");
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        if (!env.count(key) && key != "RENDO_PASSWORD") env[key] = kv.substr(kv.find('=') + 1);
    }
    std::string command;
    for (const auto& [k, v] : env) command += k + "='" + v + "' ";
    // `env -i` starts the program with an empty environment, so only the variables collected above
    // reach it.
    command = "env -i " + command + RENDO_EXPORT_PROGRAM + " --operator 11 --password-file " + RENDO_GOLDEN_INSTALL +
              "/operator-password";
    for (const std::string& a : more) command += " '" + a + "'";
    // Output is discarded; std::system returns the raw wait status, which is 0 only on a clean
    // zero exit.
    return std::system((command + " >/dev/null 2>&1").c_str());
}

TEST(RebuildGoldenTest, ARebuiltDataSetExportsTheGoldenFile) {
    const std::string data =
        ReadSampleEnvironment(std::string(RENDO_GOLDEN_INSTALL) + "/env.sh")["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";
    const std::string folder = data + "/0003";
    test::TempDir dir;
    // The database is copied and the ini text kept before the rebuild, so that both can be
    // restored at the end. The checks use EXPECT, so a failed check still lets the restore run.
    const std::string original = dir.File("rwacc.fdb");
    fs::copy_file(folder + "/rwacc.fdb", original);
    const std::string info = Read(folder + "/rwacc.ini");

    ScriptedMessageBoxes boxes;
    TSessionContext ctx(&boxes);
    TSharedSettings shared;
    // The default database login comes from the settings beside the export program.
    ReadDefaultLogin(fs::path(RENDO_EXPORT_PROGRAM).parent_path().string(), shared);
    ctx.Connection.DataPlaceMode = 0;
    ctx.Connection.ServerName = "testpc";
    ctx.Connection.DbUser = shared.DefaultDbUser;
    ctx.Connection.DbPassword = shared.DefaultDbPassword;
    ctx.Connection.LogDir = dir.File("log");
    fs::create_directories(ctx.Connection.LogDir);
    TRebuildResult result;
    {
        // The data module lives only inside this block, so it is destroyed before the export
        // program opens the rebuilt database.
        TDM dm(ctx);
        result = RebuildDataSet(ctx, folder);
    }
    EXPECT_TRUE(result.Done) << result.Message;
    EXPECT_TRUE(fs::exists(result.CopyAside));
    if (result.Done) {
        const std::string out = dir.File("ug13-0003-year.xml");
        // The output goes to the temporary folder, so the golden file is only read and never
        // written.
        EXPECT_EQ(Export({"--row", "3", "--out", out}), 0);
        EXPECT_TRUE(Read(out) == Read(std::string(RENDO_GOLDEN_DIR) + "/ug13-0003-year.xml"));
    }

    fs::copy_file(original, folder + "/rwacc.fdb", fs::copy_options::overwrite_existing);
    // The copy that the rebuild set aside is removed, and the restored database and ini leave the
    // folder as it was found.
    if (!result.CopyAside.empty()) fs::remove(result.CopyAside);
    std::ofstream(folder + "/rwacc.ini", std::ios::binary) << info;
}

}  // namespace
}  // namespace rendo
