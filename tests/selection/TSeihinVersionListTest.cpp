/*
 * Checks how TSeihinVersionList gives names to product versions. Build fills built-in names for an
 * edition up to a given generation and can add entries read from a registry hive file under a root
 * key. NameOf then turns a major and minor version into the name to show, or into "major.minor"
 * when no entry matches.
 */
#include "TSeihinVersionList.h"

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "Cp932.h"
#include "RegistryFile.h"
#include "TempDir.h"

using namespace rendo;

TEST(TSeihinVersionList, BuiltInNamesFollowTheGeneration) {
    TSeihinVersionList list;
    list.Build(0, 9, nullptr, "", "");
    // For edition 0, major versions 1 to 9 with minor 0 are named by the major plus 8 (for example
    // 1 gives 09, 9 gives 17); other versions fall back to "major.minor".
    EXPECT_EQ(list.NameOf(1, 0), "09版");
    EXPECT_EQ(list.NameOf(3, 0), "11版");
    EXPECT_EQ(list.NameOf(5, 0), "13版");
    EXPECT_EQ(list.NameOf(9, 0), "17版");
    EXPECT_EQ(list.NameOf(9, 2), "9.2");
    EXPECT_EQ(list.NameOf(10, 0), "10.0");

    list.Build(1, 9, nullptr, "", "");  // the OEM edition never had the first three
    EXPECT_EQ(list.NameOf(1, 0), "1.0");
    EXPECT_EQ(list.NameOf(4, 0), "12版");
}

TEST(TSeihinVersionList, InstalledProductsAddTheirVersions) {
    test::TempDir dir;
    const std::string hive = dir.File("hklm.reg");
    WriteFileAtomically(hive, ToCp932("[SOFTWARE\\ORVANE\\TessorZaimu09]\r\nVersion=9.2.1\r\nType=17版 改\r\n"
                                      "[SOFTWARE\\ORVANE\\TESSORZAIMU08]\r\nVersion=8.0.5\r\nType=別名\r\n"
                                      "[SOFTWARE\\ORVANE\\MERULO09]\r\nVersion=9.3.0\r\nType=経営\r\n"
                                      "[SOFTWARE\\ORVANE\\TESSORZAIMU10]\r\nType=版なし\r\n"));
    const RegistryFile reg(hive);
    TSeihinVersionList list;
    // The first key's mixed-case name still matches the upper-case prefix; the key without a
    // Version value adds nothing.
    list.Build(0, 9, &reg, "\\SOFTWARE\\ORVANE", "TESSORZAIMU");
    EXPECT_EQ(list.NameOf(9, 2), "17版 改");
    EXPECT_EQ(list.NameOf(8, 0), "16版");  // already listed: the built-in name stays
    EXPECT_EQ(list.NameOf(9, 3), "9.3");   // another product's key
    EXPECT_EQ(list.Entries().size(), 10u);
}
