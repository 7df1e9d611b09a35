/*
 * Tests era (wareki) conversion and the Kanji, slash, general and period date formats. Two
 * process-wide settings steer the output: the era display switch, which picks era or western form,
 * and the era table used by ToWareki. Tests set these as they need, and TearDown resets both after
 * each test, so no test depends on the order in which they run. The prefix kind passed to the
 * formatters selects no prefix (0), the era name (1) or the era sign (2), with further kinds
 * covered in SlashPrefixKinds.
 */
#include "DateFormat.h"

#include <gtest/gtest.h>

#include "Gengo.h"

namespace rendo {
namespace {

using namespace std::chrono;

// Each test states the era display switch it needs and leaves the built-in era table behind.
class DateFormatTest : public ::testing::Test {
protected:
    // An empty table restores the built-in one, as the table test shows.
    void TearDown() override {
        SetWarekiDisplay(false);
        SetGengoTable({});
    }
};

TEST_F(DateFormatTest, ToWarekiFindsTheEraOfADate) {
    struct Case {
        year_month_day date;
        const char* name;
        int year;
    };
    // The cases cover era boundaries on both sides: 2019-04-30 is the last 平成 day, and 1989-01-07
    // and 1989-01-08 straddle 昭和 and 平成.
    const Case cases[] = {
        {2017y / April / 1, "平成", 29},   {2019y / April / 30, "平成", 31}, {2019y / May / 1, "令和", 1},
        {2024y / March / 31, "令和", 6},   {1989y / January / 7, "昭和", 64}, {1989y / January / 8, "平成", 1},
        {1912y / July / 30, "大正", 1},    {1868y / September / 8, "", 1868},
        {1900y / January / 1, "明治", 33},
        // On or before the calendar's day zero a date has no era.
        {1899y / December / 30, "", 1899},
    };
    for (const auto& c : cases) {
        TWarekiRec w = ToWareki(c.date);
        EXPECT_EQ(w.name, c.name) << static_cast<int>(c.date.year());
        EXPECT_EQ(w.year, c.year) << static_cast<int>(c.date.year());
        EXPECT_EQ(w.month, static_cast<int>(static_cast<unsigned>(c.date.month())));
        EXPECT_EQ(w.day, static_cast<int>(static_cast<unsigned>(c.date.day())));
    }
}

TEST_F(DateFormatTest, ALoadedTableReplacesTheBuiltInOneAndAnEmptyOneRestoresIt) {
    // With only this era loaded, 2020 reads as 平成 2020 - 1989 + 1 = 32.
    SetGengoTable({{"平成", "H", 1989y / January / 8, 1989}});
    EXPECT_EQ(ToWareki(2020y / January / 1).name, "平成");
    EXPECT_EQ(ToWareki(2020y / January / 1).year, 32);
    SetGengoTable({});
    // The empty table brings back the five built-in eras, so 2020 has sign R again.
    EXPECT_EQ(ToWareki(2020y / January / 1).sign, "R");
    EXPECT_EQ(GengoTable().size(), 5u);
}

TEST_F(DateFormatTest, KanjiDatesInEraAndWesternForm) {
    SetWarekiDisplay(true);
    EXPECT_EQ(FormatKanjiDate("yyyy年m月d日", 1, 2017y / April / 1), "平成 29年 4月 1日");
    // The era year is padded to two characters with a space, so year 1 shows as "令和  1年".
    EXPECT_EQ(FormatKanjiDate("yyyy年m月d日", 1, 2019y / May / 1), "令和  1年 5月 1日");
    EXPECT_EQ(FormatKanjiDate("yyyy年mm月dd日", 2, 2025y / December / 31), "R 07年12月31日");
    EXPECT_EQ(FormatKanjiDate("yyyy年mm月dd日", 0, 2017y / April / 1), "29年04月01日");
    EXPECT_EQ(FormatKanjiDate("yy年 m月 d日", 1, 2017y / April / 1), "平成 29年 4月 1日");
    EXPECT_EQ(FormatKanjiDate("y", 2, 2017y / April / 1), "H 29年");
    // A slash pattern given to the Kanji formatter gives an empty string.
    EXPECT_EQ(FormatKanjiDate("yyyy/mm/dd", 1, 2017y / April / 1), "");
    SetWarekiDisplay(false);
    EXPECT_EQ(FormatKanjiDate("yyyy年m月d日", 1, 2017y / April / 1), "2017年 4月 1日");
    EXPECT_EQ(FormatKanjiDate("yyyy年m月d日", 1, 2019y / May / 1), "2019年 5月 1日");
    // In western form "yy" is the two-digit year 07, and m and d are space-padded to two
    // characters.
    EXPECT_EQ(FormatKanjiDate("yy年m月", 1, 2007y / April / 1), "07年 4月");
    EXPECT_EQ(FormatKanjiDate("yy年 m月 d日", 1, 2007y / April / 1), "07年 4月 1日");
    EXPECT_EQ(FormatKanjiDate("yyyy年mm月dd日", 1, 2017y / April / 1), "2017年04月01日");
}

TEST_F(DateFormatTest, EveryKanjiPatternHasItsForm) {
    struct Case {
        const char* pattern;
        const char* era;
        const char* western;
    };
    // 平成 29 (2017) May 3 with the era name as prefix.
    const Case cases[] = {
        {"yyyy年mm月dd日", "平成 29年05月03日", "2017年05月03日"},
        {"yy年mm月dd日", "平成 29年05月03日", "17年05月03日"},
        {"yyyy年mm月", "平成 29年05月", "2017年05月"},
        {"yy年mm月", "平成 29年05月", "17年05月"},
        {"yyyy年", "平成 29年", "2017年"},
        {"yy年", "平成 29年", "17年"},
        {"yyyy年m月d日", "平成 29年 5月 3日", "2017年 5月 3日"},
        {"yy年m月d日", "平成 29年 5月 3日", "17年 5月 3日"},
        {"y年m月d日", "平成 29年 5月 3日", "17年 5月 3日"},
        {"yyyy年m月", "平成 29年 5月", "2017年 5月"},
        {"yy年m月", "平成 29年 5月", "17年 5月"},
        {"y年m月", "平成 29年 5月", "17年 5月"},
        {"y", "平成 29年", "17"},
        {"yyyy年 m月 d日", "平成 29年 5月 3日", "2017年 5月 3日"},
        {"yy年 m月 d日", "平成 29年 5月 3日", "17年 5月 3日"},
        {"y年 m月 d日", "平成 29年 5月 3日", "17年 5月 3日"},
        {"yyyy年 m月", "平成 29年 5月", "2017年 5月"},
        {"yy年 m月", "平成 29年 5月", "17年 5月"},
        {"y年 m月", "平成 29年 5月", "17年 5月"},
    };
    // Each pattern is formatted with the era name prefix, once with era display on and once with
    // it off.
    for (const auto& c : cases) {
        SetWarekiDisplay(true);
        EXPECT_EQ(FormatKanjiDate(c.pattern, 1, 2017y / May / 3), c.era) << c.pattern;
        SetWarekiDisplay(false);
        EXPECT_EQ(FormatKanjiDate(c.pattern, 1, 2017y / May / 3), c.western) << c.pattern;
    }
}

TEST_F(DateFormatTest, EverySlashPatternHasItsForm) {
    struct Case {
        const char* pattern;
        const char* era;
        const char* western;
    };
    // 平成 9 (1997) May 3 with the era sign as prefix: single-digit parts show the padding rules.
    const Case cases[] = {
        {"yyyy/mm/dd", "H 09/05/03", "1997/05/03"},
        {"yy/mm/dd", "H 09/05/03", "97/05/03"},
        {"yyyy/mm", "H 09/05", "1997/05"},
        {"yy/mm", "H 09/05", "97/05"},
        {"yyyy", "H 09", "1997"},
        {"yy", "H 09", "97"},
        {"yyyy/m/d", "H  9/ 5/ 3", "1997/ 5/ 3"},
        {"yy/m/d", "H  9/ 5/ 3", "97/ 5/ 3"},
        {"y/m/d", "H  9/ 5/ 3", "97/ 5/ 3"},
        {"yyyy/m", "H  9/ 5", "1997/ 5"},
        {"yy/m", "H  9/ 5", "97/ 5"},
        {"y/m", "H  9/ 5", "97/ 5"},
        {"y", "H  9", "97"},
        {"yy2/mm/dd", "H09/05/03", "97/05/03"},
    };
    // Each pattern is formatted with the era sign prefix, once with era display on and once with
    // it off.
    for (const auto& c : cases) {
        SetWarekiDisplay(true);
        EXPECT_EQ(FormatSlashDate(c.pattern, 2, 1997y / May / 3), c.era) << c.pattern;
        SetWarekiDisplay(false);
        EXPECT_EQ(FormatSlashDate(c.pattern, 2, 1997y / May / 3), c.western) << c.pattern;
    }
}

TEST_F(DateFormatTest, SlashPrefixKinds) {
    SetWarekiDisplay(true);
    const auto date = 1997y / May / 3;
    // Kind 0 drops the prefix, kind 3 drops the sign's space and all padding ("H9/5/3"), and kind
    // 7 gives the same text as kind 1.
    EXPECT_EQ(FormatSlashDate("yyyy/m/d", 0, date), "9/ 5/ 3");
    EXPECT_EQ(FormatSlashDate("yyyy/m/d", 1, date), "平成  9/ 5/ 3");
    EXPECT_EQ(FormatSlashDate("yyyy/m/d", 3, date), "H9/5/3");
    EXPECT_EQ(FormatSlashDate("yyyy/m/d", 7, date), "平成  9/ 5/ 3");
    EXPECT_EQ(FormatKanjiDate("yyyy年m月d日", 3, date), "平成  9年 5月 3日");
    // With era display on, a pattern the slash formatter does not know gives an empty string.
    EXPECT_EQ(FormatSlashDate("dd.mm.yyyy", 1, date), "");
}

TEST_F(DateFormatTest, UnknownWesternPatternsGoToTheGeneralFormatting) {
    const auto date = 2017y / April / 1;
    // With era display off, the same unknown pattern goes to the general formatter, where ddd is
    // the weekday and quoted text is copied as it is.
    EXPECT_EQ(FormatSlashDate("dd.mm.yyyy", 1, date), "01.04.2017");
    EXPECT_EQ(FormatDateTime("yyyy'年'm'月'd'日'(ddd)", date), "2017年4月1日(土)");
    // gg gives the era name and ee the two-digit era year.
    EXPECT_EQ(FormatDateTime("ggee/mm/dd dddd", date), "平成29/04/01 土曜日");
}

TEST_F(DateFormatTest, ImpossibleDatesFallBackToTheFixedPattern) {
    // February 30 cannot be a date, so both formatters fall back to a zero-padded western form.
    const year_month_day bad{year{2017}, month{2}, day{30}};
    EXPECT_EQ(FormatSlashDate("yyyy/m/d", 1, bad), "2017/02/30");
    EXPECT_EQ(FormatKanjiDate("yyyy年m月d日", 1, bad), "2017年02月30日");
}

TEST_F(DateFormatTest, PeriodText) {
    // The period uses the slash form at both ends, and in era form each end takes its own era, so
    // one period can span 平成 and 令和.
    EXPECT_EQ(FormatPeriodText(2017y / April / 1, 2018y / March / 31), "2017/04/01 ～ 2018/03/31");
    SetWarekiDisplay(true);
    EXPECT_EQ(FormatPeriodText(2017y / April / 1, 2018y / March / 31), "H 29/04/01 ～ H 30/03/31");
    EXPECT_EQ(FormatPeriodText(2019y / April / 1, 2020y / March / 31), "H 31/04/01 ～ R 02/03/31");
}

}  // namespace
}  // namespace rendo
