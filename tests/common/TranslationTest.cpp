#include <gtest/gtest.h>

#include "Translation.h"

namespace rendo {
namespace {

// A translation puts the values where its language wants them; a value is never read as a placeholder.
TEST(FillTest, PutsEachValueWhereItsPlaceholderStands) {
    const struct {
        const char* text;
        std::initializer_list<std::string_view> args;
        std::string filled;
    } cases[] = {
        {"%1 accounts of %2, the file holds", {"448", "サンプル商事"}, "448 accounts of サンプル商事, the file holds"},
        {"ファイルの内容は %2 の科目 %1 件です", {"448", "サンプル商事"}, "ファイルの内容は サンプル商事 の科目 448 件です"},
        {"%1 and %1", {"x"}, "x and x"},
        {"cannot read %1: %2", {"%2", "gone"}, "cannot read %2: gone"},
        {"100% sure, %3 and %0 are not given", {"a"}, "100% sure, %3 and %0 are not given"},
        {"ends in %", {"a"}, "ends in %"},
        {"%1%2", {"a", "b"}, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fill(c.text, c.args), c.filled) << c.text;
}

}  // namespace
}  // namespace rendo
