/*
 * Checks ParseNamedParams, which replaces each :NAME with a "?" marker. Distinct names are
 * returned upper-cased in first-appearance order, and positions gives each marker's index into
 * names. Colons inside string literals, quoted identifiers and comments are left alone.
 */
#include <gtest/gtest.h>

#include "FbParamSql.h"

namespace rendo {
namespace {

TEST(ParseNamedParams, NamesBecomeMarkersAndRepeatedNamesShareOneParameter) {
    struct Case {
        const char* sql;
        const char* text;
        std::vector<std::string> names;
        std::vector<size_t> positions;
    };
    // Names match case-insensitively (":a" reuses "A", at index 0); a doubled quote stays inside
    // its literal; _ and $ belong to a name; a colon with no name after it stays as written.
    const Case cases[] = {
        {"SELECT * FROM T WHERE A=:A AND B=:b OR A2=:a", "SELECT * FROM T WHERE A=? AND B=? OR A2=?", {"A", "B"}, {0, 1, 0}},
        {"UPDATE T SET X=':NOT' WHERE Y=:Y", "UPDATE T SET X=':NOT' WHERE Y=?", {"Y"}, {0}},
        {"SELECT \"A:B\" FROM T -- :C\nWHERE D=:D /* :E */", "SELECT \"A:B\" FROM T -- :C\nWHERE D=? /* :E */", {"D"}, {0}},
        {"SELECT 'it''s :X' FROM T WHERE Z=:Z_1$", "SELECT 'it''s :X' FROM T WHERE Z=?", {"Z_1$"}, {0}},
        {"SELECT A FROM T WHERE B=:", "SELECT A FROM T WHERE B=:", {}, {}},
    };
    for (const Case& c : cases) {
        ParsedSql p = ParseNamedParams(c.sql);
        EXPECT_EQ(p.text, c.text) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
        EXPECT_EQ(p.positions, c.positions) << c.sql;
    }
}

}  // namespace
}  // namespace rendo
