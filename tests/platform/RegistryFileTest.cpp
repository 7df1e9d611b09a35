/*
 * Tests RegistryFile, which reads and writes a registry hive kept as a CP932 text file of "[key]"
 * sections and "name=value" lines. It also tests LocalMachineRegistryPath, which locates that
 * file. Key paths and value names match in any letter case and with or without a leading or
 * trailing "\". A key exists by its own section or by a deeper section below it. Writes go back
 * into the file and keep all the rest.
 */
#include "RegistryFile.h"

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "Cp932.h"
#include "ScopedEnv.h"
#include "TempDir.h"

using namespace rendo;

namespace {

// Subkeys deliberately out of alphabetical order, with a deeper key whose parent has no section
// of its own and a section written with a leading "\".
const char* const kHive =
    "[SOFTWARE\\ORVANE\\TessorZaimu10]\r\n"
    "Product=テッサー財務10\r\n"
    "[SOFTWARE\\Orvane\\TESSORZAIMU09]\r\n"
    "Product=テッサー財務\r\n"
    "Version=9.2.1\r\n"
    "Count=-12\r\n"
    "Bad=12x\r\n"
    "[\\SOFTWARE\\ORVANE\\Romeda\\UG]\r\n"
    "Path=/opt/romeda\r\n"
    "[SOFTWARE\\ORVANE\\AAA]\r\n"
    "[SOFTWARE\\ORVANEX]\r\n"
    "[SOFTWARE\\ORVANE\\tessorzaimu09]\r\n"
    "Product=second spelling of a known key\r\n";

class RegistryFileTest : public ::testing::Test {
protected:
    // Stored as CP932, as an installer on the target writes it.
    void SetUp() override { WriteFileAtomically(path, ToCp932(kHive)); }

    test::TempDir dir;
    // Declared after dir because its initializer asks dir for the path.
    std::string path = dir.File("hklm.reg");
};

}  // namespace

TEST_F(RegistryFileTest, ListsDirectSubkeysInFileOrderOnce) {
    RegistryFile reg(path);
    EXPECT_EQ(reg.SubKeyNames("\\SOFTWARE\\ORVANE"),
              (std::vector<std::string>{"TessorZaimu10", "TESSORZAIMU09", "Romeda", "AAA"}));
    EXPECT_EQ(reg.SubKeyNames("software\\orvane\\romeda"), std::vector<std::string>{"UG"});
    // "ORVANEX" lies under SOFTWARE, not under ORVANE: a name must end at a "\" to count as below
    // a key.
    EXPECT_EQ(reg.SubKeyNames("SOFTWARE"), (std::vector<std::string>{"ORVANE", "ORVANEX"}));
    EXPECT_TRUE(reg.SubKeyNames("SOFTWARE\\ORVANE\\AAA").empty());
    EXPECT_TRUE(reg.SubKeyNames("SOFTWARE\\NOBODY").empty());
}

TEST_F(RegistryFileTest, KeysExistByOwnSectionOrByKeysBelowThem) {
    RegistryFile reg(path);
    for (const char* key : {"SOFTWARE", "\\software\\orvane", "SOFTWARE\\ORVANE\\ROMEDA", "SOFTWARE\\ORVANE\\AAA"})
        EXPECT_TRUE(reg.KeyExists(key)) << key;
    // A prefix of a key's name is not a key, and nothing below the deepest section exists.
    for (const char* key : {"SOFTWARE\\ORVAN", "SOFTWARE\\ORVANE\\Romeda\\UG\\X", "OTHER"})
        EXPECT_FALSE(reg.KeyExists(key)) << key;
}

TEST_F(RegistryFileTest, ReadsValuesOfAKeyFoundAmongTheSubkeys) {
    RegistryFile reg(path);
    // The way the installed accounting product is looked up: search the subkeys from the last listed.
    std::string found;
    auto names = reg.SubKeyNames("\\SOFTWARE\\ORVANE");
    // Only "TESSORZAIMU09" contains "09", so the loop stops there.
    for (auto it = names.rbegin(); it != names.rend() && found.empty(); ++it)
        if (it->find("09") != std::string::npos) found = *it;
    ASSERT_EQ(found, "TESSORZAIMU09");
    std::string key = "\\SOFTWARE\\ORVANE\\" + found;
    // The CP932 bytes come back as UTF-8 text, and the value is the first section's: the later
    // section under another spelling does not replace it.
    EXPECT_EQ(reg.ReadString(key, "product"), "テッサー財務");
    EXPECT_EQ(reg.ReadString(key, "Version"), "9.2.1");
    EXPECT_EQ(reg.ReadString(key, "Type"), std::nullopt);
    EXPECT_EQ(reg.ReadString("SOFTWARE\\ORVANE\\Romeda\\UG", "Path"), "/opt/romeda");
    EXPECT_EQ(reg.ReadInteger(key, "Count"), -12);
    EXPECT_EQ(reg.ReadInteger(key, "Bad"), std::nullopt);
    // Only a whole integer text is read, so "12x" and "9.2.1" give no value.
    EXPECT_EQ(reg.ReadInteger(key, "Version"), std::nullopt);
    EXPECT_EQ(reg.ReadString("SOFTWARE\\NOBODY", "Product"), std::nullopt);
}

TEST_F(RegistryFileTest, WritesIntoExistingAndNewKeysAndKeepsTheRest) {
    {
        RegistryFile reg(path);
        reg.WriteString("software\\orvane\\tessorzaimu09", "Version", "9.3.0");
        // The trailing "\" is dropped, and the new key becomes a section at the end of the file.
        reg.WriteInteger("\\SOFTWARE\\ORVANE\\NEW\\", "Level", 7);
        // The root key alone has no section to write into.
        EXPECT_THROW(reg.WriteString("\\", "X", "1"), std::invalid_argument);
    }
    RegistryFile reg(path);
    EXPECT_EQ(reg.ReadString("SOFTWARE\\ORVANE\\TESSORZAIMU09", "Version"), "9.3.0");
    EXPECT_EQ(reg.ReadString("SOFTWARE\\ORVANE\\TESSORZAIMU09", "Product"), "テッサー財務");
    EXPECT_EQ(reg.ReadInteger("SOFTWARE\\ORVANE\\NEW", "level"), 7);
    EXPECT_EQ(reg.SubKeyNames("SOFTWARE\\ORVANE").back(), "NEW");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The raw bytes show the new section written without the leading "\" and with CRLF line ends.
    EXPECT_NE(bytes.find("[SOFTWARE\\ORVANE\\NEW]\r\nLevel=7\r\n"), std::string::npos);
}

TEST(RegistryFileLocation, ComesFromTheEnvironmentElseTheSystemDefault) {
    test::TempDir dir;
    {
        // RENDO_HKLM names the hive file, and OpenLocalMachineRegistry writes into that same file.
        test::ScopedEnv env("RENDO_HKLM", dir.File("hive.reg"));
        EXPECT_EQ(LocalMachineRegistryPath(), dir.File("hive.reg"));
        OpenLocalMachineRegistry()->WriteString("SOFTWARE\\X", "A", "b");
        EXPECT_EQ(RegistryFile(dir.File("hive.reg")).ReadString("SOFTWARE\\X", "A"), "b");
    }
    test::ScopedEnv unset("RENDO_HKLM", std::nullopt);
    // Without the variable, the default system path is used.
    EXPECT_EQ(LocalMachineRegistryPath(), "/etc/rendo/hklm.reg");
}
