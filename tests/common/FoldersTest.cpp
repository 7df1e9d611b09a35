/*
 * Checks the path helpers: backslashes turned into slashes, trailing separators removed or added,
 * recursive folder creation reported through its return value, sorted subfolder listing as bare
 * names or full paths, the TEMP-based temporary folder with its fallback, and the short-path
 * lookup that throws for a missing file. Each test that touches the disk works inside its own
 * test::TempDir.
 */
#include "Folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

TEST(Folders, PathsFromSettingsUseTheNativeDelimiter) {
    EXPECT_EQ(NormalisePath("orvane\\tessorzaimu"), "orvane/tessorzaimu");
    EXPECT_EQ(NormalisePath("\\tessorzaimu\\data"), "/tessorzaimu/data");
    EXPECT_EQ(ExcludeTrailingBackslash("/a/b/"), "/a/b");
    // The root keeps its lone slash rather than becoming an empty string.
    EXPECT_EQ(ExcludeTrailingBackslash("/"), "/");
    EXPECT_EQ(IncludeTrailingBackslash("/a/b"), "/a/b/");
    EXPECT_EQ(IncludeTrailingBackslash("/a/b/"), "/a/b/");
    EXPECT_EQ(ExtractFileDir("/opt/rendo/bin/romeda-rendo"), "/opt/rendo/bin");
}

TEST(Folders, EnsureFolderCreatesMissingParentsAndReportsByItsResult) {
    test::TempDir dir;
    EXPECT_TRUE(EnsureFolder(dir.Path().string()));
    const std::string deep = dir.File("a/b/c/");
    EXPECT_TRUE(EnsureFolder(deep));
    EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));
    EXPECT_TRUE(EnsureFolder("/"));
    // An empty path gives false rather than creating anything.
    EXPECT_FALSE(EnsureFolder(""));
    // A file standing where a parent folder should be.
    std::ofstream(dir.File("file")) << "x";
    // This fails because "file" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(EnsureFolder(dir.File("file/sub")));
}

TEST(Folders, SubfoldersAsNamesOrPathsInNameOrder) {
    test::TempDir dir;
    fs::create_directories(dir.File("0002"));
    fs::create_directories(dir.File("0001"));
    std::ofstream(dir.File("rwacc.ini")) << "x";
    // With 1 only bare names come back, and with 0 full paths; the plain file rwacc.ini is left
    // out, and "0001" comes first although it was created second, so the list is in name order.
    EXPECT_EQ(ListSubfolders(dir.Path().string(), 1), (std::vector<std::string>{"0001", "0002"}));
    // A trailing slash on the folder does not double the separator in the returned paths.
    EXPECT_EQ(ListSubfolders(dir.Path().string() + "/", 0),
              (std::vector<std::string>{dir.File("0001"), dir.File("0002")}));
    // A blank path and a missing folder both give an empty list rather than an error.
    EXPECT_TRUE(ListSubfolders(" ", 1).empty());
    EXPECT_TRUE(ListSubfolders(dir.File("missing"), 1).empty());
}

TEST(Folders, TempFolderComesFromTempWhenItExists) {
    test::TempDir dir;
    const char* saved = std::getenv("TEMP");
    // The value is copied because a pointer returned by getenv may not stay valid once setenv
    // changes the environment.
    const std::string old = saved ? saved : "";
    setenv("TEMP", dir.Path().c_str(), 1);
    EXPECT_EQ(GetTempFolder(""), dir.Path().string());
    setenv("TEMP", dir.File("missing").c_str(), 1);
    // When TEMP names a folder that does not exist, the argument is returned instead.
    EXPECT_EQ(GetTempFolder("/fallback"), "/fallback");
    if (saved) setenv("TEMP", old.c_str(), 1); else unsetenv("TEMP");
}

TEST(Folders, ShortPathOfAMissingFileIsAnError) {
    test::TempDir dir;
    // An existing path comes back unchanged.
    EXPECT_EQ(GetShortPath(dir.Path().string()), dir.Path().string());
    EXPECT_THROW_MESSAGE(GetShortPath(dir.File("missing")), std::runtime_error, "ファイルが見つかりません。");
}

}  // namespace
}  // namespace rendo
