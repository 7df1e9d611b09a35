/*
 * Tests TMojiBunkatu, which splits a text into trimmed items at a settable delimiter with
 * double-quote handling, and GetDelimitedField, which takes the nth field of a text at a delimiter
 * string. The table cases cover empty and blank text, spaces acting as separators, empty items,
 * quoted items with doubled quotes, multibyte text and embedded NUL bytes.
 */
#include "MojiBunkatu.h"

#include <gtest/gtest.h>

namespace rendo {
namespace {

using namespace std::string_view_literals;

// text is a string_view so that the sv literals below keep their embedded NUL bytes.
struct SplitCase {
    std::string_view text;
    char delimiter;
    std::vector<std::string> items;
};

TEST(MojiBunkatu, SplitsAsTheSettingsTextsAreWritten) {
    // Empty or blank text gives one empty item, not none; a space separates items even when the
    // delimiter is '.'; an unclosed quote takes the rest of the text; text right after a closing
    // quote starts a new item; a NUL ends an item, and a NUL or run of NULs followed by the
    // delimiter counts as one break.
    const SplitCase cases[] = {
        {"9.0.0", '.', {"9", "0", "0"}},
        {"", ',', {""}},
        {"   ", ',', {""}},
        {"a, b", ',', {"a", "b"}},
        {"x y", ',', {"x", "y"}},
        {"x y", '.', {"x", "y"}},
        {"a,", ',', {"a", ""}},
        {"a,,b", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}},
        {"\t a ,\r\n b \n", ',', {"a", "b"}},
        {"\"a, b\",c", ',', {"a, b", "c"}},
        {"\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}},
        {"\"open, no end", ',', {"open, no end"}},
        {"\"ab\"cd", ',', {"ab", "cd"}},
        {"株式会社,㈱テスト", ',', {"株式会社", "㈱テスト"}},
        {"1|2|3", '|', {"1", "2", "3"}},
        {"9.2\0.1"sv, '.', {"9", "2", "1"}},
        {"a\0b"sv, ',', {"a", "b"}},
        {"\"b\"\0\0,c"sv, ',', {"b", "c"}},
    };
    for (const auto& c : cases) {
        // A fresh splitter per case lets the default delimiter ',' be checked before SetDelimiter
        // changes it.
        TMojiBunkatu splitter;
        EXPECT_EQ(splitter.Delimiter(), ',');
        splitter.SetDelimiter(c.delimiter);
        splitter.Split(c.text);
        EXPECT_EQ(splitter.Items(), c.items) << "text: " << c.text;
        EXPECT_EQ(splitter.Count(), static_cast<int>(c.items.size())) << "text: " << c.text;
    }
}

TEST(MojiBunkatu, ItemsOutsideTheRangeAreEmptyAndASplitReplacesTheLastOne) {
    TMojiBunkatu splitter;
    splitter.Split("a,b,c");
    EXPECT_EQ(splitter.GetItem(2), "c");
    // Indexes outside 0 to Count()-1 give an empty string rather than failing.
    EXPECT_EQ(splitter.GetItem(3), "");
    EXPECT_EQ(splitter.GetItem(-1), "");
    // The second Split replaces the three earlier items instead of adding to them.
    splitter.Split("z");
    EXPECT_EQ(splitter.Count(), 1);
    EXPECT_EQ(splitter.GetItem(1), "");
    splitter.ClearItems();
    EXPECT_EQ(splitter.Count(), 0);
    EXPECT_EQ(splitter.GetItem(0), "");
}

TEST(GetDelimitedField, TakesTheNthFieldAtDelimitersAndLineBreaks) {
    struct Case {
        const char* text;
        const char* delimiter;
        int n;
        const char* field;
    };
    // Fields count from 1, and 0 or a number past the end gives an empty field; CR LF is one break
    // while LF CR leaves an empty field between them; an empty delimiter returns the whole text as
    // field 1.
    const Case cases[] = {
        {"1,2,3", ",", 3, "3"},
        {"1,2,3", ",", 4, ""},
        {"1,2,3", ",", 0, ""},
        {"1,2,3", ",", 1, "1"},
        {"12345,1025,0,/tmp/out put.xml", ",", 4, "/tmp/out put.xml"},
        {"a,,c", ",", 2, ""},
        {"a,,c", ",", 3, "c"},
        {"a\r\nb,c", ",", 2, "b"},
        {"a\n\rb", ",", 2, ""},
        {"a,b,", ",", 3, ""},
        {"a::b::c", "::", 2, "b"},
        {"", ",", 1, ""},
        {"a,b", "", 1, "a,b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDelimitedField(c.text, c.delimiter, c.n), c.field) << c.text << " #" << c.n;
}

}  // namespace
}  // namespace rendo
