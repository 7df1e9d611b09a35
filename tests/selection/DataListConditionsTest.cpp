/*
 * Tests MatchesConditions, which decides whether one data-list row passes the filter conditions;
 * FilterDataList, which applies them to main rows that carry child rows; and
 * ParseDataSelectionParams, which reads "key=value" lines into a processing type, a form style and
 * conditions. Row builds a row from the four fields that the type and version conditions look at.
 */
#include "DataListConditions.h"

#include <gtest/gtest.h>

#include "TempDir.h"

using namespace rendo;

namespace {

TDataListRec Row(int32_t type, int32_t code, int32_t major, int32_t minor1) {
    TDataListRec r;
    r.DataType = type;
    r.CodeType = code;
    r.VerMajor = major;
    r.VerMinor1 = minor1;
    return r;
}

}  // namespace

// kDataTypeCorporations keeps data types 1 and 3 but not 2 or 0. Any other type keeps every code
// type of that type when the code condition is 0, and only the matching one otherwise. A type of 0
// sets no condition.
TEST(DataListConditions, DataTypeConditions) {
    struct Case {
        int32_t condType, condCode, rowType, rowCode;
        bool kept;
    } cases[] = {
        {kDataTypeCorporations, 0, 1, 1, true},   // corporation
        {kDataTypeCorporations, 0, 3, 1, true},   // medical corporation
        {kDataTypeCorporations, 0, 2, 1, false},  // individual
        {kDataTypeCorporations, 0, 0, 0, false},  // free row
        {2, 0, 2, 4, true},                       // any code type of individuals
        {2, 0, 1, 1, false},
        {2, 3, 2, 3, true},
        {2, 3, 2, 1, false},
        {0, 0, 2, 2, true},  // no condition
    };
    for (const auto& c : cases) {
        TDataListConditions cond;
        cond.DataType = c.condType;
        cond.CodeType = c.condCode;
        EXPECT_EQ(MatchesConditions(Row(c.rowType, c.rowCode, 9, 0), cond), c.kept)
            << c.condType << "/" << c.condCode << " row " << c.rowType << "/" << c.rowCode;
    }
}

// DataVerMore compares "major.minor" as text, so 7.10 passes "7.1" while 7.0 fails. DataVer asks
// for the exact text, and DataVerMajor matches any minor of that major.
TEST(DataListConditions, VersionConditionsCompareText) {
    struct Case {
        const char* more;
        const char* exact;
        const char* major;
        int32_t rowMajor, rowMinor;
        bool kept;
    } cases[] = {
        {"7.1", "", "", 7, 10, true},  // "7.1" <= "7.10" as text
        {"7.1", "", "", 8, 0, true},
        {"7.1", "", "", 7, 1, true},
        {"7.1", "", "", 7, 0, false},
        {"7.1", "", "", 6, 9, false},
        {"", "7.1", "", 7, 10, false},
        {"", "7.10", "", 7, 10, true},
        {"", "", "9", 9, 3, true},
        {"", "", "9", 8, 9, false},
    };
    for (const auto& c : cases) {
        TDataListConditions cond;
        cond.DataVerMore = c.more;
        cond.DataVer = c.exact;
        cond.DataVerMajor = c.major;
        EXPECT_EQ(MatchesConditions(Row(1, 1, c.rowMajor, c.rowMinor), cond), c.kept)
            << c.more << "|" << c.exact << "|" << c.major << " row " << c.rowMajor << "." << c.rowMinor;
    }
}

// The name matches through Shougou although EntText lacks it. The code prefix ignores letter case,
// so "AB" matches "ab-100", and "B" fails because it must be a prefix. A Tantou of 0 sets no
// person condition.
TEST(DataListConditions, NamePersonAndCodePrefix) {
    TDataListRec r = Row(1, 1, 9, 0);
    r.EntText = "令和商事2024";
    r.Shougou = "株式会社令和商事";
    r.Tantou = 7;
    r.DataCode = "ab-100";

    TDataListConditions cond;
    cond.Name = "株式会社";
    cond.Tantou = 7;
    cond.CodePrefix = "AB";
    EXPECT_TRUE(MatchesConditions(r, cond));
    cond.CodePrefix = "B";
    EXPECT_FALSE(MatchesConditions(r, cond));
    cond.CodePrefix.clear();
    cond.Tantou = 8;
    EXPECT_FALSE(MatchesConditions(r, cond));
    cond.Tantou = 0;
    cond.Name = "平成";
    EXPECT_FALSE(MatchesConditions(r, cond));
}

TEST(DataListConditions, FilterKeepsChildrenWithTheirMainRow) {
    // The second child is an individual's row, yet it stays because children follow their main
    // row, which passes.
    TDataSentakuRec corp{Row(1, 1, 9, 0), {Row(1, 1, 9, 0), Row(2, 1, 9, 0)}};
    TDataSentakuRec person{Row(2, 1, 9, 0), {}};
    TDataListConditions cond;
    cond.DataType = kDataTypeCorporations;
    const auto kept = FilterDataList({person, corp}, cond);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Children.size(), 2u);
}

TEST(DataSelectionParams, ReadsTheLinesTheExportPasses) {
    const auto p = ParseDataSelectionParams(
        {"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0", "DataVerMajor=9", "FormStyle=2"});
    EXPECT_EQ(p.SyoriType, 3);
    EXPECT_EQ(p.FormStyle, 2);
    EXPECT_TRUE(p.JyokenSet);
    EXPECT_EQ(p.Conditions.DataType, kDataTypeCorporations);
    EXPECT_EQ(p.Conditions.DataVerMajor, "9");
}

TEST(DataSelectionParams, ConditionsApplyOnlyWithJyokenSet) {
    // Without JyokenSet=1 the condition lines are ignored, so DataType stays 0.
    const auto p = ParseDataSelectionParams({"SyoriType=3", "DataType=2"});
    EXPECT_EQ(p.Conditions.DataType, 0);
}

TEST(DataSelectionParams, RefusesAProcessingTypeOutOfRange) {
    // 6, -1 and a value that is not a number are all refused with the same message.
    for (const char* line : {"SyoriType=6", "SyoriType=-1", "SyoriType=x"})
        EXPECT_THROW_MESSAGE(ParseDataSelectionParams({line}), EDataSelectionParamError,
                             "処理タイプに範囲外の値が設定されました。");
}
