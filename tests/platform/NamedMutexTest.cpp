/*
 * Tests a named mutex shared between processes, kept as a file "mutex-<name>" in the runtime
 * folder that RENDO_RUNTIME_DIR points at. A helper process holds names, so the test can probe
 * them with NamedMutexExists and have TryCreate refused. NamedMutexExists only looks and never
 * takes the mutex, and TryCreate returns an empty optional while another process holds the name. A
 * name held here stays held for the life of its object, moves included, and a name held elsewhere
 * is released when that process ends. Links in the runtime folder are neither followed nor
 * counted, and PrivateRuntimeDir chooses the folder when the environment names none.
 */
#include "NamedMutex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>

#include "MutexHolder.h"
#include "RuntimeDir.h"
#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

class NamedMutexTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Declared after dir so the folder exists when the variable is set; members are destroyed in
    // reverse, so the variable is restored before the folder goes.
    test::ScopedEnv runtime{"RENDO_RUNTIME_DIR", dir.Path().string()};
};

}  // namespace

TEST_F(NamedMutexTest, HeldByAnotherProcessUntilItEnds) {
    EXPECT_FALSE(NamedMutexExists("ROMEDA_RENDO"));
    {
        // The helper process holds both names until it leaves this block.
        test::MutexHolder other({"ROMEDA_RENDO", "VELMOSA000"});
        EXPECT_TRUE(NamedMutexExists("ROMEDA_RENDO"));
        EXPECT_TRUE(NamedMutexExists("VELMOSA000"));
        EXPECT_FALSE(NamedMutexExists("VELMOSA_TOOLS"));
        // An empty optional, not an exception, is the answer for a name held elsewhere.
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
    // Ending the helper without an orderly release must still free the name.
    other.Kill();
    EXPECT_FALSE(NamedMutexExists("VELMOSA_TOOLS"));
}

TEST_F(NamedMutexTest, HeldForTheLifeOfTheObjectAndSeenByOtherProcesses) {
    auto mine = NamedMutex::TryCreate("ROMEDA_RENDO");
    ASSERT_TRUE(mine.has_value());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "mutex-ROMEDA_RENDO"));
    // The helper's constructor throws when it cannot take a name, so this is how a refusal in the
    // other process shows here.
    EXPECT_THROW(test::MutexHolder({"ROMEDA_RENDO"}), std::runtime_error);  // the other process is refused

    NamedMutex moved = std::move(*mine);
    // Resetting the moved-from optional must not release what the move handed on.
    mine.reset();
    EXPECT_TRUE(NamedMutexExists("ROMEDA_RENDO"));
    EXPECT_EQ(moved.Name(), "ROMEDA_RENDO");
    { NamedMutex gone = std::move(moved); }
    EXPECT_FALSE(NamedMutexExists("ROMEDA_RENDO"));
    // Constructing succeeds only because the name is free again; otherwise it would throw as
    // above.
    test::MutexHolder other({"ROMEDA_RENDO"});
}

TEST_F(NamedMutexTest, UnusableRuntimeFolderIsAnErrorNamingTheFile) {
    // The runtime folder is set below a regular file, so it can never be made.
    test::ScopedEnv nowhere("RENDO_RUNTIME_DIR", (dir.Path() / "file").string() + "/below");
    std::filesystem::create_directories(dir.Path());
    { std::ofstream(dir.Path() / "file") << "x"; }
    // Looking is not an error: an unreachable folder just means nothing is held.
    EXPECT_FALSE(NamedMutexExists("X"));
    try {
        NamedMutex::TryCreate("X");
        ADD_FAILURE() << "expected an error";
    } catch (const std::system_error& e) {
        // The message must carry the full path of the file that could not be made.
        EXPECT_NE(std::string(e.what()).find("file/below/mutex-X"), std::string::npos) << e.what();
    }
}

// A link named like a lock file leads nowhere: it neither creates nor locks its target, and a lock
// held on its target does not count.
TEST_F(NamedMutexTest, LinksInTheRuntimeFolderAreNotFollowed) {
    test::TempDir other;
    // The link's target does not exist, so following the link would create the planted file.
    std::filesystem::create_symlink(other.File("planted"), dir.Path() / "mutex-ROMEDA_RENDO");
    EXPECT_THROW(NamedMutex::TryCreate("ROMEDA_RENDO"), std::system_error);
    EXPECT_FALSE(std::filesystem::exists(other.File("planted")));

    std::optional<test::MutexHolder> holder;
    {
        test::ScopedEnv there("RENDO_RUNTIME_DIR", other.Path().string());
        // The holder takes its name in the other folder; leaving the block restores the variable
        // but keeps the holder alive.
        holder.emplace(std::vector<std::string>{"VELMOSA000"});
    }
    std::filesystem::create_symlink(other.File("mutex-VELMOSA000"), dir.Path() / "mutex-VELMOSA000");
    // The target really is held, yet seen through a link it does not count.
    EXPECT_FALSE(NamedMutexExists("VELMOSA000"));
}

// Without a runtime folder from the environment, each user gets a folder of their own that nobody
// else can enter, and a folder that somebody else could have prepared is refused.
TEST(RuntimeDir, APrivateFolderIsMadeAndOnlyATrustworthyOneIsUsed) {
    // The private folder's name carries the effective user id, e.g. "rendo-1000" for id 1000.
    const std::string name = "rendo-" + std::to_string(::geteuid());
    {
        test::TempDir base;
        const std::string made = PrivateRuntimeDir(base.Path().string());
        EXPECT_EQ(made, base.File(name));
        EXPECT_TRUE(std::filesystem::is_directory(made));
        // owner_all is mode 0700: read, write and search for the owner only.
        EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all);
        EXPECT_EQ(PrivateRuntimeDir(base.Path().string()), made);  // the next start uses it again
    }
    struct Case {
        const char* what;
        std::function<void(const std::string& path, const test::TempDir& elsewhere)> prepare;
    };
    // Each case leaves something at the folder's path that must be refused with an error naming
    // that path.
    const Case cases[] = {
        {"a link to a private folder",
         [](const std::string& path, const test::TempDir& elsewhere) {
             std::filesystem::create_directory(elsewhere.File("d"));
             std::filesystem::permissions(elsewhere.File("d"), std::filesystem::perms::owner_all);
             std::filesystem::create_symlink(elsewhere.File("d"), path);
         }},
        {"a file", [](const std::string& path, const test::TempDir&) { std::ofstream(path) << "x"; }},
        {"a folder open to others",
         [](const std::string& path, const test::TempDir&) {
             std::filesystem::create_directory(path);
             std::filesystem::permissions(path, std::filesystem::perms(0755));
         }},
        {"another user's folder",
         [](const std::string& path, const test::TempDir&) {
             std::filesystem::create_directory(path);
             std::filesystem::permissions(path, std::filesystem::perms::owner_all);
             // Hands the folder to user and group 65534, which needs the right to change owners; a
             // failing ASSERT here only leaves the lambda.
             ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir base, elsewhere;
        c.prepare(base.File(name), elsewhere);
        try {
            PrivateRuntimeDir(base.Path().string());
            ADD_FAILURE() << "expected an error";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find(base.File(name)), std::string::npos) << e.what();
        }
    }

    test::ScopedEnv noRendo("RENDO_RUNTIME_DIR", std::nullopt);
    test::ScopedEnv noXdg("XDG_RUNTIME_DIR", std::nullopt);
    // With neither variable set, the runtime folder is the private one under /tmp.
    EXPECT_EQ(RuntimeDir(), PrivateRuntimeDir("/tmp"));
}
