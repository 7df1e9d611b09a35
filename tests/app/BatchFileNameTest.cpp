/*
 * Checks batch file names: rec padded to four digits, a dash and two digits for a nonzero rowNo,
 * the name trimmed of full-width and ordinary spaces with slash and tab made underscores, and no
 * name part when nothing is left.
 */
#include "BatchFileName.h"

#include <gtest/gtest.h>

namespace rendo {
namespace {

TEST(BatchFileNameTest, RowNumberAndNameMakeTheFileName) {
    const struct {
        int rec, rowNo;
        const char* name;
        const char* file;
    } cases[] = {
        {1, 0, "サンプル商事", "/out/0001_サンプル商事.xml"},
        {10, 0, "　㈱記号&<>\"'①～　", "/out/0010_㈱記号&<>\"'①～.xml"},
        {12, 1, "東京支店", "/out/0012-01_東京支店.xml"},
        {3, 0, "a/b\tc", "/out/0003_a_b_c.xml"},
        {4, 0, "　 ", "/out/0004.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(BatchFileName("/out", c.rec, c.rowNo, c.name), c.file) << c.name;
    EXPECT_EQ(BatchFileName("/out/", 1, 0, "x"), "/out/0001_x.xml");
}

}  // namespace
}  // namespace rendo
