/*
 * CheckSingleInstance refuses a start while another process holds one of the named mutexes: it
 * shows one information box with a single OK button and returns no value. Otherwise it returns a
 * value that holds the program's own mutex until destroyed. test::MutexHolder plays the other
 * process.
 */
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "MutexHolder.h"
#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv runtime{"RENDO_RUNTIME_DIR", dir.Path().string()};
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes installed{boxes};
};

}  // namespace

TEST_F(SingleInstanceTest, RefusesWhileAnotherProcessHoldsAMutexNamingTheFirstInOrder) {
    struct Case {
        std::vector<std::string> held;
        std::string message;
    };
    // When several mutexes are held, the message is the one for the first in the order VELMOSA000,
    // VELMOSA_TOOLS, ROMEDA_RENDO, as the last two cases show.
    const Case cases[] = {
        {{"VELMOSA000"}, "テッサー財務が起動しています。同時に起動することは出来ません。"},
        {{"VELMOSA_TOOLS"}, "テッサー財務ツールが起動しています。同時に起動することは出来ません。"},
        {{"ROMEDA_RENDO"}, "アプリケーションは既に起動しています。"},
        {{"ROMEDA_RENDO", "VELMOSA_TOOLS", "VELMOSA000"}, "テッサー財務が起動しています。同時に起動することは出来ません。"},
        {{"ROMEDA_RENDO", "VELMOSA_TOOLS"}, "テッサー財務ツールが起動しています。同時に起動することは出来ません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Clearing before each case keeps the count of one box about this case only.
        boxes.Clear();
        {
            // The inner block ends the holder, releasing its mutexes before the second check runs.
            test::MutexHolder other(c.held);
            EXPECT_FALSE(CheckSingleInstance().has_value());
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Information);
            EXPECT_EQ(boxes.Boxes()[0].text, c.message);
            EXPECT_EQ(boxes.Boxes()[0].buttons, std::vector<MsgButton>{MsgButton::Ok});
        }
        // Once the other program has ended, the start goes ahead.
        boxes.Clear();
        EXPECT_TRUE(CheckSingleInstance().has_value());
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

TEST_F(SingleInstanceTest, HoldsItsOwnMutexSoASecondCopyIsRefused) {
    {
        // Bound inside the block, so its mutex is released at the closing brace and the final
        // check finds it gone.
        auto own = CheckSingleInstance();
        ASSERT_TRUE(own.has_value());
        EXPECT_TRUE(boxes.Boxes().empty());
        // MutexHolder throws when a mutex is already taken, which here proves the wizard's own
        // mutex is held.
        EXPECT_THROW(test::MutexHolder({"ROMEDA_RENDO"}), std::runtime_error);
        // The accounting product itself may still start: ours is the only mutex taken.
        test::MutexHolder accounting({"VELMOSA000", "VELMOSA_TOOLS"});
        EXPECT_TRUE(NamedMutexExists("ROMEDA_RENDO"));
    }
    EXPECT_FALSE(NamedMutexExists("ROMEDA_RENDO"));
}
