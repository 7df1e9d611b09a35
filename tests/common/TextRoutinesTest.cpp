/*
 * Tests small text and bit helpers: thousands separators for 64-bit values, zero padding that
 * keeps the rightmost characters, removal of tabs and line breaks, flag bits numbered 1 to 24, and
 * name=value lookup across lines.
 */
#include "TextRoutines.h"

#include <climits>

#include <gtest/gtest.h>

namespace rendo {
namespace {

TEST(TextRoutines, ThousandsSeparators) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatThousands(value), text) << value;
}

TEST(TextRoutines, ZeroPaddingKeepsTheRightmostCharacters) {
    EXPECT_EQ(ZeroPad("3", 4), "0003");
    EXPECT_EQ(ZeroPad("12345", 4), "2345");
    EXPECT_EQ(ZeroPad("1234", 4), "1234");
    EXPECT_EQ(ZeroPad("", 2), "00");
    // Multibyte text is counted in whole characters, not bytes, both when cutting and when
    // padding.
    EXPECT_EQ(ZeroPad("売上高", 2), "上高");
    EXPECT_EQ(ZeroPad("売", 3), "00売");
}

TEST(TextRoutines, RemovesTabsAndLineBreaks) { EXPECT_EQ(RemoveTabCrLf("\ta b\r\nc\n"), "a bc"); }

TEST(TextRoutines, FlagBitsOneToTwentyFour) {
    uint32_t flags = 0;
    flags = SetFlagBit(flags, 10, true);
    // Bit 10 is 1 << 9, which is 512, so bit numbers start at 1.
    EXPECT_EQ(flags, 512u);
    EXPECT_TRUE(TestFlagBit(flags, 10));
    EXPECT_FALSE(TestFlagBit(flags, 9));
    // Bit numbers outside 1 to 24 leave the flags unchanged and always test false.
    EXPECT_EQ(SetFlagBit(flags, 25, true), flags);
    EXPECT_EQ(SetFlagBit(flags, 0, true), flags);
    EXPECT_FALSE(TestFlagBit(0xFFFFFFFFu, 25));
    // Clearing bit 1 of 0xFFFFFF gives 0xFFFFFE.
    EXPECT_EQ(SetFlagBit(0xFFFFFFu, 1, false), 0xFFFFFEu);
}

TEST(TextRoutines, ValueOfNameInLines) {
    const char* lines = "SyoriType=3\r\nDataType=-13\nformstyle=2\nEmpty=\nNoEquals";
    EXPECT_EQ(ValueOfName(lines, "DataType"), "-13");
    // Names match whatever their case; "Type" finds nothing, so a name must match whole, and a
    // line without "=" has no value.
    EXPECT_EQ(ValueOfName(lines, "FormStyle"), "2");
    EXPECT_EQ(ValueOfName(lines, "Empty"), "");
    EXPECT_EQ(ValueOfName(lines, "NoEquals"), "");
    EXPECT_EQ(ValueOfName(lines, "Type"), "");
}

}  // namespace
}  // namespace rendo
