#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rendo
