/*
 * Tests ReadProductRegistryValue against a hive text that each case writes as CP932 into a
 * temporary file and opens with RegistryFile. Among the subkeys of the products key, the value
 * comes from the matching subkey listed last in the file, not from the highest version. Matching
 * ignores letter case and needs the prefix at the start of the subkey name. Every miss gives empty
 * text: no matching subkey, a different parent key, an empty hive, or a last match without that
 * value.
 */
#include "ReadProductRegistryValue.h"

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "Cp932.h"
#include "RegistryFile.h"
#include "TempDir.h"

namespace rendo {
namespace {

// The default key has a leading backslash while the hive's section names have none, so each case
// also checks that the key's spelling is normalised.
std::string Lookup(const std::string& hive, const std::string& valueName,
                   const std::string& productsKey = "\\SOFTWARE\\ORVANE") {
    test::TempDir dir;
    WriteFileAtomically(dir.File("hklm.reg"), ToCp932(hive));
    RegistryFile reg(dir.File("hklm.reg"));
    return ReadProductRegistryValue(reg, productsKey, "TESSORZAIMU", valueName);
}

TEST(ReadProductRegistryValueTest, TheMatchingSubkeyListedLastWins) {
    // TESSORZAIMU10 holds the highest version, but TessorZaimu09Pro matches despite its mixed case
    // and comes later, so both of its values win; MERULO09 does not match the prefix.
    const std::string hive =
        "[SOFTWARE\\ORVANE\\TESSORZAIMU09]\r\nProduct=テッサー財務\r\nVersion=9.0.0\r\n"
        "[SOFTWARE\\ORVANE\\TESSORZAIMU10]\r\nProduct=次の世代\r\nVersion=10.0.0\r\n"
        "[SOFTWARE\\ORVANE\\TessorZaimu09Pro]\r\nProduct=テッサー財務 Pro\r\nVersion=9.3.1\r\n"
        "[SOFTWARE\\ORVANE\\MERULO09]\r\nProduct=経営メルロ\r\n";
    EXPECT_EQ(Lookup(hive, "Product"), "テッサー財務 Pro");
    EXPECT_EQ(Lookup(hive, "Version"), "9.3.1");
    EXPECT_EQ(Lookup(hive, "Version", "SOFTWARE\\ORVANE\\"), "9.3.1") << "any spelling of the key";
}

TEST(ReadProductRegistryValueTest, MissingPiecesGiveEmptyText) {
    // The matching key listed last has no such value: the lookup stops there.
    EXPECT_EQ(Lookup("[SOFTWARE\\ORVANE\\TESSORZAIMU09]\r\nVersion=9.0.0\r\n"
                     "[SOFTWARE\\ORVANE\\XTESSORZAIMU09]\r\nProduct=x\r\n"
                     "[SOFTWARE\\ORVANE\\TESSORZAIMU09B]\r\nProduct=\r\n",
                     "Version"),
              "");
    // A single-digit suffix such as 8 is expected not to match.
    EXPECT_EQ(Lookup("[SOFTWARE\\ORVANE\\TESSORZAIMU8]\r\nProduct=old\r\n", "Product"), "") << "no match";
    EXPECT_EQ(Lookup("[SOFTWARE\\OTHER\\TESSORZAIMU09]\r\nProduct=x\r\n", "Product"), "") << "no key";
    EXPECT_EQ(Lookup("", "Product"), "") << "empty hive";
}

}  // namespace
}  // namespace rendo
