#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "DataModuleFixture.h"
#include "SystemDatabaseRest.h"

namespace rendo {
namespace {

using test::DataModuleFixture;

class SystemDatabaseRestTest : public DataModuleFixture {
protected:
    //! Attachments to the system database other than the one asking, seen by its engine.
    int64_t OthersAttached() {
        TFbDatabase db("watch");
        db.SetDatabaseName(SystemFile());
        test::SetTestParams(db);
        db.Connect();
        return SelectInteger(db, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                 "AND MON$SYSTEM_FLAG = 0")
            .value_or(-1);
    }
    //! Waits until the module's own attachment is gone (the detach runs on its own thread).
    bool LetGoWithin(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (OthersAttached() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(SystemDatabaseRestTest, LetGoDuringTheReadAndAttachedAgainAfterItWhetherOrNotTheReadEnded) {
    for (const bool woken : {true, false}) {  // false: an error report settles in the middle of the read
        ASSERT_TRUE(dm->fnAccDefConnected());
        ASSERT_EQ(OthersAttached(), 1);
        {
            TSystemDatabaseRest rest(*dm, true);
            EXPECT_TRUE(LetGoWithin(std::chrono::seconds(10))) << woken;
            if (woken) rest.Wake();
            rest.Settle();
            EXPECT_TRUE(dm->IBDatabaseDEF.Connected()) << woken;
            EXPECT_EQ(OthersAttached(), 1) << woken;
            EXPECT_TRUE(dm->fnGetSysDef()) << woken;  // the attachment serves as before
            rest.Settle();                             // a second settle changes nothing
            EXPECT_EQ(OthersAttached(), 1) << woken;
        }
        EXPECT_EQ(OthersAttached(), 1) << woken;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(SystemDatabaseRestTest, AnAttachmentNotOpenedHereInATransactionOrNotAskedForIsLeftAsItIs) {
    ASSERT_TRUE(dm->fnAccDefConnected());
    auto* const attachment = dm->IBDatabaseDEF.Attachment();
    {
        TSystemDatabaseRest off(*dm, false);
        off.Wake();
    }
    // A transaction in hand would be rolled back by a detach.
    dm->IBTransactionDEF.StartTransaction();
    {
        TSystemDatabaseRest busy(*dm, true);
        busy.Wake();
    }
    EXPECT_TRUE(dm->IBTransactionDEF.Active());
    dm->IBTransactionDEF.Rollback();
    // The same attachment, now taken for one on a server (whose cache this process does not hold).
    ctx.Connection.DataPlaceMode = 1;
    {
        TSystemDatabaseRest server(*dm, true);
        server.Wake();
    }
    EXPECT_EQ(dm->IBDatabaseDEF.Attachment(), attachment);
    EXPECT_EQ(OthersAttached(), 1);
}

TEST_F(SystemDatabaseRestTest, AFailedAttachAfterTheReadIsReportedNotPassedOverInSilence) {
    ASSERT_TRUE(dm->fnAccDefConnected());
    const std::string file = SystemFile();
    {
        TSystemDatabaseRest rest(*dm, true);
        ASSERT_TRUE(LetGoWithin(std::chrono::seconds(10)));
        std::filesystem::rename(file, file + ".away");
        rest.Wake();
        rest.Settle();
        EXPECT_FALSE(dm->IBDatabaseDEF.Connected());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text.rfind("システムデータベースの接続処理に失敗しました。", 0), 0u) << boxes.Boxes()[0].text;
    }
    std::filesystem::rename(file + ".away", file);
    EXPECT_TRUE(dm->fnAccDefConnected());
}

}  // namespace
}  // namespace rendo
