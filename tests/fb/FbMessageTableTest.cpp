/*
 * Checks FbErrorText, which returns message text for a pair of error code and SQLCODE and a single
 * space for any pair not in the table. FbErrorTextCount fixes the table at 368 entries. The
 * code-range scan requires every listed text to be wrapped in full-width parentheses.
 */
#include <gtest/gtest.h>

#include "FbMessageTable.h"

namespace rendo {
namespace {

TEST(FbMessageTable, EveryListedCodeHasItsTextAndTheRestGiveASpace) {
    EXPECT_EQ(FbErrorTextCount(), 368);
    EXPECT_EQ(FbErrorText(335544324, -904), "（データベースハンドルが無効です。有効な接続がありません）");
    EXPECT_EQ(FbErrorText(335544345, -901), "（NO WAIT トランザクションのロックが衝突しています）");
    EXPECT_EQ(FbErrorText(335544569, -104), "（動的SQL エラー）");
    EXPECT_EQ(FbErrorText(335544634, -104), "（トークンが不明です - <long> 行目、<long> 列目）");
    EXPECT_EQ(FbErrorText(335544395, -204), "（テーブル <\"\"> は定義されていません）");
    EXPECT_EQ(FbErrorText(335544788, -901), "（操作を実行することができません。データベースのSYSDBAか所有者のどちらかでなければなりません。）");
    // The same error code with another SQLCODE is not found, so both values must match.
    EXPECT_EQ(FbErrorText(335544788, -902), " ");
    EXPECT_EQ(FbErrorText(336330817, -902), "（ディレクトリ名・データーベスに全角文字は使用できません。）");
    EXPECT_EQ(FbErrorText(336330817, -901), " ");
    EXPECT_EQ(FbErrorText(336330766, 0), "（データベースの上書きはできません。）");
    // Code 0 and codes without an entry all give the space.
    for (int64_t missing : {int64_t{0}, int64_t{335544379}, int64_t{335544385}, int64_t{335544702}, int64_t{335544721}})
        EXPECT_EQ(FbErrorText(missing, -902), " ") << missing;
    for (int64_t c = 335544321; c <= 335544701; ++c) {
        std::string t = FbErrorText(c, -901);
        if (t != " ") {
            // Each full-width parenthesis is three UTF-8 bytes, so a size above 6 means the text
            // has something between them.
            EXPECT_TRUE(t.rfind("（", 0) == 0 && t.size() > 6 && t.substr(t.size() - 3) == "）") << c;
        }
    }
}

}  // namespace
}  // namespace rendo
