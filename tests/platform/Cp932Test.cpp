#include "Cp932.h"

#include <gtest/gtest.h>

using namespace rendo;

TEST(Cp932, ExtensionCharactersRoundTrip) {
    struct Case {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"㈱", "\x87\x8A"},
        {"①", "\x87\x40"},
        {"～", "\x81\x60"},
        {"Ⅳ", "\x87\x57"},
        {"髙", "\xFB\xFC"},
        {"ｺｰﾄﾞ", "\xBA\xB0\xC4\xDE"},
        {"A&<>", "A&<>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToCp932(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(FromCp932(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Cp932, UnconvertibleTextNamesTheValue) {
    try {
        ToCp932("会社😀", "SHOUGOU");
        FAIL();
    } catch (const EncodingError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("SHOUGOU"), std::string::npos);
        EXPECT_NE(m.find("会社😀"), std::string::npos);
    }
    EXPECT_FALSE(IsCp932Text("한국"));
    EXPECT_THROW(FromCp932("\x81"), EncodingError);  // cut lead byte
}

// A bad byte deep in a file is shown where it is: its line, its place and the bytes themselves
// among a few of their neighbours, not the start of the file.
TEST(Cp932, UnreadableBytesAreShownWhereTheyAre) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {std::string(100, 'a') + "\n[SERVER]\nHOSTNAME=\x83\x54\x81\x5B\xFF\x83\x6F\n",
         "3行目（124バイト目）: 41 4D 45 3D 83 54 81 5B [FF] 83 6F 0A"},  // a byte that starts nothing
        {"KEY=\x81\x20rest", "1行目（5バイト目）: 4B 45 59 3D [81 20] 72 65 73 74"},  // a lead byte without its second
        {"\n\nEND=\x82", "3行目（7バイト目）: 0A 0A 45 4E 44 3D [82]"},                 // cut at the end
    };
    for (const auto& c : cases) {
        try {
            FromCp932(c.bytes, "/srv/rwzaimu.ini");
            ADD_FAILURE() << c.shown;
        } catch (const EncodingError& e) {
            EXPECT_EQ(std::string(e.what()), "Shift_JIS(CP932)として読めないバイト列です: /srv/rwzaimu.ini: " + c.shown);
        }
    }
}
