/*
 * Checks which paths IsSafeFolder refuses, and that ShellRemove and ShellCopy refuse those paths
 * with one message box each while doing their disk work on safe ones. A scripted message-box sink
 * is installed for the whole test, so every refusal or failure is recorded in order instead of
 * shown. The count and order of recorded boxes after each step are part of what is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AtomicFile.h"
#include "MessageBox.h"
#include "SessionContext.h"
#include "ShellOperations.h"
#include "TempDir.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

TEST(ShellOperations, RootAndSystemFoldersAreUnsafe) {
    const struct {
        const char* path;
        bool safe;
    } cases[] = {
        {"", false},        {"  ", false},    {"/", false},         {"//", false},        {"/usr", false},
        {"/etc/", false},   {"/usr/../", false}, {"C:\\", false},    {"c:", false},        {"Z:/", false},
        {"/tmp", false},    {"/home", false}, {"/tmp/x", true},     {"/home/user/data", true}, {"data/0001", true},
    };
    // The quoted path names the failing case, so an empty or blank path still shows in the output.
    for (const auto& c : cases) EXPECT_EQ(IsSafeFolder(c.path), c.safe) << "'" << c.path << "'";
}

TEST(ShellOperations, RemoveAndCopyDoTheirWorkOnlyOnSafePaths) {
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped(boxes);
    TSessionContext ctx(&boxes);
    test::TempDir dir;
    fs::create_directories(dir.File("src/sub"));
    WriteFileAtomically(dir.File("src/sub/a.txt"), "a");

    // Each refusal adds exactly one box, in call order, which the index checks below rely on.
    EXPECT_FALSE(ShellRemove(ctx, "/", 3, false, true));
    EXPECT_FALSE(ShellRemove(ctx, "C:\\", 4, false, true));
    EXPECT_FALSE(ShellCopy(ctx, dir.File("src"), "/usr", 2));
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[0].text, "ルート・システムディレクトリは、削除できません。</> \r");
    EXPECT_EQ(boxes.Boxes()[1].text, "ルート・システムディレクトリは、変更できません。<C:\\> \r");
    EXPECT_EQ(boxes.Boxes()[2].text, "指定ディレクトリ[" + dir.File("src") + "->/usr]の複写・移動はできません。 \r");

    // Copy into an existing folder, copy to a new name, move, rename, delete.
    fs::create_directories(dir.File("into"));
    // Copying into a folder that exists nests the source under it, giving src inside into.
    ASSERT_TRUE(ShellCopy(ctx, dir.File("src"), dir.File("into"), 2));
    EXPECT_TRUE(fs::exists(dir.File("into/src/sub/a.txt")));
    ASSERT_TRUE(ShellCopy(ctx, dir.File("src"), dir.File("copy"), 2));
    EXPECT_TRUE(fs::exists(dir.File("copy/sub/a.txt")));
    // Mode 1 moves: the source folder is gone afterwards, whereas mode 2 left src in place.
    ASSERT_TRUE(ShellCopy(ctx, dir.File("copy"), dir.File("moved"), 1));
    EXPECT_FALSE(fs::exists(dir.File("copy")));
    EXPECT_TRUE(fs::exists(dir.File("moved/sub/a.txt")));
    // With a target name passed, mode 4 renames the folder instead of removing it.
    ASSERT_TRUE(ShellRemove(ctx, dir.File("moved"), 4, false, true, dir.File("renamed")));
    EXPECT_TRUE(fs::exists(dir.File("renamed/sub/a.txt")));
    ASSERT_TRUE(ShellRemove(ctx, dir.File("renamed"), 3, true, true));
    EXPECT_FALSE(fs::exists(dir.File("renamed")));
    EXPECT_TRUE(fs::exists(dir.File("src/sub/a.txt")));

    // A missing source fails with an Error box, the fourth one recorded.
    EXPECT_FALSE(ShellCopy(ctx, dir.File("missing"), dir.File("x"), 2));
    EXPECT_EQ(boxes.Boxes().size(), 4u);
    EXPECT_EQ(boxes.Boxes()[3].kind, MsgKind::Error);
}

}  // namespace
}  // namespace rendo
