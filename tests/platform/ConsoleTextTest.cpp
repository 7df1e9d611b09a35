#include <gtest/gtest.h>

#include "ConsoleText.h"

namespace rendo {
namespace {

// What a terminal under ja_JP.eucJP or ja_JP.SJIS receives. The data's wave dash and minus come
// from CP932 and must land on the glyphs the clerk typed, not on '?' or a JIS X 0212 code that
// such a terminal shows as garbage.
TEST(ConsoleCharsetTest, WritesEachCharacterInTheTerminalsCodeset) {
    const struct {
        const char* codeset;
        std::string utf8, shown;
    } cases[] = {
        {"EUC-JP", "使い方: rendo-export", "\xBB\xC8\xA4\xA4\xCA\xFD: rendo-export"},
        {"SHIFT_JIS", "使い方: rendo-export", "\x8E\x67\x82\xA2\x95\xFB: rendo-export"},
        {"EUC-JP", "2024/04/01 ～ 2025/03/31 －", "2024/04/01 \xA1\xC1 2025/03/31 \xA1\xDD"},
        {"SHIFT_JIS", "2024/04/01 ～ 2025/03/31 －", "2024/04/01 \x81\x60 2025/03/31 \x81\x7C"},
        // ASCII stays itself, the backslash of an escape and the tilde of a home folder included.
        {"SHIFT_JIS", "\\x1B ~/rendo-sample\n", "\\x1B ~/rendo-sample\n"},
        // Lacking a character: its nearest form, else a question mark, never the UTF-8 bytes.
        {"EUC-JP", "第①期", "\xC2\xE8(1)\xB4\xFC"},
        {"EUC-JP", "名前😀", "\xCC\xBE\xC1\xB0?"},
        // Bytes that are no UTF-8 came in the locale's own encoding (a file name typed there).
        {"EUC-JP", "/tmp/\xA4\xA2.xml", "/tmp/\xA4\xA2.xml"},
        {"UTF-8", "使い方 ～", "使い方 ～"},
        {"utf8", "使い方", "使い方"},
        // The C locale states no character set for Japanese: texts stay as the programs hold them.
        {"ANSI_X3.4-1968", "使い方", "使い方"},
        {"NO-SUCH-CODESET", "使い方", "使い方"},
    };
    for (const auto& c : cases) EXPECT_EQ(TConsoleCharset(c.codeset).Shown(c.utf8), c.shown) << c.codeset << " " << c.utf8;
}

TEST(ConsoleCharsetTest, CanShowOnlyWhatHasItsOwnForm) {
    const TConsoleCharset euc("EUC-JP");
    EXPECT_TRUE(euc.Converts());
    EXPECT_TRUE(euc.CanShow("使い方: rendo-export %1 ～"));
    EXPECT_FALSE(euc.CanShow("第①期"));  // only as (1)
    EXPECT_FALSE(euc.CanShow("\xA4\xA2"));
    const TConsoleCharset latin("ISO-8859-1");
    EXPECT_TRUE(latin.CanShow("usage: rendo-export"));
    EXPECT_FALSE(latin.CanShow("使い方"));
    EXPECT_FALSE(TConsoleCharset("UTF-8").Converts());
}

}  // namespace
}  // namespace rendo
