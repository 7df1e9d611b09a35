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
