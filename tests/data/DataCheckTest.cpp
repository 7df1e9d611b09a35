#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DataModuleFixture.h"
#include "AtomicFile.h"
#include "DataCheck.h"

namespace rendo {
namespace {

class DataCheckTest : public test::DataModuleFixture {};

TEST_F(DataCheckTest, TheCheckRunsWhenForcedOrSwitchedOn) {
    // A file that is not a database: any check that runs finds it damaged.
    std::filesystem::create_directories(dir.File("junk"));
    WriteFileAtomically(dir.File("junk/rwacc.fdb"), std::string(20000, 'x'));
    const std::string junk = dir.File("junk");
    dm->DataCheckSwitch = 0;
    EXPECT_EQ(RunDataCheck(ctx, {}, junk, 0, 1), 1);
    EXPECT_EQ(ctx.Selected.DataDamagedMark, 0);
    EXPECT_EQ(RunDataCheck(ctx, {}, junk, 1, 1), 0);
    EXPECT_EQ(ctx.Selected.DataDamagedMark, 1);
    dm->DataCheckSwitch = 1;
    EXPECT_EQ(RunDataCheck(ctx, {}, junk, 0, 1), 0);
    EXPECT_TRUE(boxes.Boxes().empty());  // asked without its message
}

TEST_F(DataCheckTest, AttachmentTestSeesOtherAttachmentsAndOptionallyItsOwn) {
    const std::string folder = ctx.Connection.SelectedDataPath;
    ASSERT_TRUE(dm->fnAccDatConnected());
    EXPECT_TRUE(dm->AccDatInConnection(1, {}, true, folder));
    EXPECT_FALSE(dm->AccDatInConnection(1, {}, false, folder));
    EXPECT_TRUE(dm->IBDatabaseDAT.Connected());  // reopened afterwards
    {
        TFbDatabase other("other");
        other.SetDatabaseName(CompanyFile());
        test::SetTestParams(other);
        other.Connect();
        EXPECT_TRUE(dm->AccDatInConnection(1, {}, false, folder));
    }
    EXPECT_FALSE(dm->AccDatInConnection(0, {}, true, ctx.Connection.SysDir));
    EXPECT_FALSE(dm->AccDatInConnection(1, {}, true, "  "));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Through a server the helper validates over the network with the data module's login: a sound
// company database passes, one with garbage pages does not, and the reopened selection is back.
TEST_F(DataCheckTest, TheServerValidatesThroughTheHelper) {
    const std::optional<test::TestServer> server = test::FindTestServer();
    if (!server) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    ctx.Connection.DbUser = "SYSDBA";
    ctx.Connection.DbPassword = server->password;
    const std::string damaged = dir.File("damaged.fdb");
    std::filesystem::copy_file(CompanyFile(), damaged);
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(damaged) / 8192 / 2) * 8192);
        const std::string garbage(static_cast<size_t>(8192) * 12, '\x5A');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    EXPECT_TRUE(dm->ValidateDatabase(0, server->host, CompanyFile()));
    EXPECT_FALSE(dm->ValidateDatabase(0, server->host, damaged));
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace rendo
