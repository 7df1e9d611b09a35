#include "NamedMutex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MutexHolder.h"
#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv runtime{"RENDO_RUNTIME_DIR", dir.Path().string()};
};

}  // namespace

TEST_F(NamedMutexTest, HeldByAnotherProcessUntilItEnds) {
    EXPECT_FALSE(NamedMutexExists("ROMEDA_RENDO"));
    {
        test::MutexHolder other({"ROMEDA_RENDO", "VELMOSA000"});
        EXPECT_TRUE(NamedMutexExists("ROMEDA_RENDO"));
        EXPECT_TRUE(NamedMutexExists("VELMOSA000"));
        EXPECT_FALSE(NamedMutexExists("VELMOSA_TOOLS"));
        EXPECT_FALSE(NamedMutex::TryCreate("ROMEDA_RENDO").has_value());
        // Testing must not take the mutex from its owner.
        EXPECT_TRUE(NamedMutexExists("ROMEDA_RENDO"));
    }
    EXPECT_FALSE(NamedMutexExists("ROMEDA_RENDO"));
    EXPECT_TRUE(NamedMutex::TryCreate("ROMEDA_RENDO").has_value());
}

TEST_F(NamedMutexTest, ReleasedWhenTheOwnerIsKilled) {
    test::MutexHolder other({"VELMOSA_TOOLS"});
    EXPECT_TRUE(NamedMutexExists("VELMOSA_TOOLS"));
    other.Kill();
    EXPECT_FALSE(NamedMutexExists("VELMOSA_TOOLS"));
}

TEST_F(NamedMutexTest, HeldForTheLifeOfTheObjectAndSeenByOtherProcesses) {
    auto mine = NamedMutex::TryCreate("ROMEDA_RENDO");
    ASSERT_TRUE(mine.has_value());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "mutex-ROMEDA_RENDO"));
    EXPECT_THROW(test::MutexHolder({"ROMEDA_RENDO"}), std::runtime_error);  // the other process is refused

    NamedMutex moved = std::move(*mine);
    mine.reset();
    EXPECT_TRUE(NamedMutexExists("ROMEDA_RENDO"));
    EXPECT_EQ(moved.Name(), "ROMEDA_RENDO");
    { NamedMutex gone = std::move(moved); }
    EXPECT_FALSE(NamedMutexExists("ROMEDA_RENDO"));
    test::MutexHolder other({"ROMEDA_RENDO"});
}

TEST_F(NamedMutexTest, UnusableRuntimeFolderIsAnErrorNamingTheFile) {
    test::ScopedEnv nowhere("RENDO_RUNTIME_DIR", (dir.Path() / "file").string() + "/below");
    std::filesystem::create_directories(dir.Path());
    { std::ofstream(dir.Path() / "file") << "x"; }
    EXPECT_FALSE(NamedMutexExists("X"));
    try {
        NamedMutex::TryCreate("X");
        ADD_FAILURE() << "expected an error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("file/below/mutex-X"), std::string::npos) << e.what();
    }
}
