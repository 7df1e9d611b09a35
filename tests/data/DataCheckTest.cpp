#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DataModuleFixture.h"
#include "FrameHooks.h"

namespace rendo {
namespace {

class DataCheckTest : public test::DataModuleFixture {
protected:
    void TearDown() override {
        FrameHooks() = TFrameHooks{};
        DataModuleFixture::TearDown();
    }
};

TEST_F(DataCheckTest, TheHookRunsWhenForcedOrSwitchedOn) {
    int calls = 0;
    FrameHooks().DataCheck = [&](const std::string& host, const std::string& path, int messageOff) {
        ++calls;
        EXPECT_EQ(host, "h");
        EXPECT_EQ(path, "p");
        EXPECT_EQ(messageOff, 1);
        return 0;
    };
    dm->DataCheckSwitch = 0;
    EXPECT_EQ(dm->RunDataCheck("h", "p", 0, 1), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(dm->RunDataCheck("h", "p", 1, 1), 0);
    dm->DataCheckSwitch = 1;
    EXPECT_EQ(dm->RunDataCheck("h", "p", 0, 1), 0);
    EXPECT_EQ(calls, 2);
    FrameHooks().DataCheck = nullptr;
    EXPECT_EQ(dm->RunDataCheck("h", "p", 1, 1), 1);
}

TEST_F(DataCheckTest, AttachmentTestSeesOtherAttachmentsAndOptionallyItsOwn) {
    const std::string folder = ConnectionSettings().SelectedDataPath;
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
    EXPECT_FALSE(dm->AccDatInConnection(0, {}, true, ConnectionSettings().SysDir));
    EXPECT_FALSE(dm->AccDatInConnection(1, {}, true, "  "));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Through a server the helper validates over the network with the data module's login: a sound
// company database passes, one with garbage pages does not, and the reopened selection is back.
TEST_F(DataCheckTest, TheServerValidatesThroughTheHelper) {
    const std::optional<test::TestServer> server = test::FindTestServer();
    if (!server) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    ConnectionSettings().DbUser = "SYSDBA";
    ConnectionSettings().DbPassword = server->password;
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
