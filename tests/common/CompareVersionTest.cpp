/*
 * VersionNumber reads up to three dot-separated groups as a*10000 + b*100 + c, so "10.2.15" gives
 * 100215, and malformed input reads as 0. CompareVersion passes only when the first version reads
 * as nonzero and is not below the second.
 */
#include "CompareVersion.h"

#include <gtest/gtest.h>

namespace rendo {
namespace {

using namespace std::string_view_literals;

TEST(CompareVersion, ReadsVersionsAsTwoDigitGroups) {
    struct Case {
        std::string_view version;
        int64_t number;
    };
    // Four groups, a negative group or an overflowing group give 0, while a group that is not a
    // number counts as 0 within the others.
    const Case cases[] = {
        {"9.0.0", 90000},   {"10.2.15", 100215}, {"8.10.3", 81003}, {"9", 90000},
        {"9.1", 90100},     {"", 0},             {"1.2.3.4", 0},    {"9.x.1", 90001},
        {"\"9.0\".1", 100}, {" 9 . 0 . 1 ", 90001}, {"-1.0.0", 0},  {"999999999.999999999.999999999", 0},
        {"9.2\0.1"sv, 90201},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionNumber(c.version), c.number) << c.version;
}

TEST(CompareVersion, PassesOnlyARealVersionNotOlderThanTheRequiredOne) {
    EXPECT_TRUE(CompareVersion("9.0.0", "9.0.0"));
    EXPECT_TRUE(CompareVersion("10.2.15", "9.0.0"));
    EXPECT_FALSE(CompareVersion("8.10.3", "9.0.0"));
    EXPECT_FALSE(CompareVersion("", "9.0.0"));
    EXPECT_FALSE(CompareVersion("", ""));
}

}  // namespace
}  // namespace rendo
