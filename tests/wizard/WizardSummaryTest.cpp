/*
 * Checks that BuildSummaryLines turns a TSummaryInput into the summary page's lines, and that
 * SummaryExportFile resolves where the file goes. AprilToMarch gives a base input that each test
 * changes before building.
 */
#include <gtest/gtest.h>

#include "WizardSummary.h"

using namespace rendo;
using namespace std::chrono;
using Lines = std::vector<std::string>;

namespace {

// The base input is a UG target for fiscal year 12, running from April 2024 to March 2025, with a
// stand-alone export file.
TSummaryInput AprilToMarch() {
    TSummaryInput in;
    in.Target = TTargetKind::UG;
    in.GyoumuPrefix = "UG13";
    in.ClientName = "㈱サンプル商事";
    in.FiscalYear = 12;
    in.PeriodStart = 2024y / April / 1;
    in.PeriodEnd = 2025y / March / 31;
    in.ExportFile = "/home/user/out.xml";
    return in;
}

}  // namespace

TEST(WizardSummaryTest, LinesOfThisBuild) {
    // These six lines open every case below; the period, tax, file heading and file lines are
    // added after them.
    const Lines head = {"【連動元情報】", " 会社名        : ㈱サンプル商事", " 会計年度      : 12 期",
                        " 会計期間      : 2024年 4月 1日 ～ 2025年 3月31日", "", "【計算条件】"};
    const struct {
        const char* name;
        int stno, edno, lastNo;
        bool excluded;
        const char* period;
    } cases[] = {
        {"whole year", 0, 15, 15, false, " 計算対象期間  : 2024年 4月 ～ 25年 3月"},
        {"one month", 4, 4, 15, true, " 計算対象期間  : 2024年 7月"},
        {"first quarter with its adjustment", 0, 3, 15, false, " 計算対象期間  : 2024年 4月 ～ 24年 6月"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSummaryInput in = AprilToMarch();
        in.Stno = c.stno;
        in.Edno = c.edno;
        in.LastNo = c.lastNo;
        in.TaxExcluded = c.excluded;
        Lines expected = head;
        expected.insert(expected.end(), {c.period, c.excluded ? " 消費税計算区分: 税抜き" : " 消費税計算区分: 税込み", "",
                                         "【中間ﾌｧｲﾙ】", " /home/user/out.xml"});
        EXPECT_EQ(BuildSummaryLines(in), expected);
    }
}

// A November start with Edno equal to LastNo 6 shows the end as March 2025, the period's end
// month.
TEST(WizardSummaryTest, ShortYearEndsWithItsLastMonthNotTheClosingCell) {
    TSummaryInput in = AprilToMarch();
    in.PeriodStart = 2024y / November / 1;
    in.Stno = 0;
    in.Edno = 6;
    in.LastNo = 6;
    // Index 6 is the period line, which follows the six opening lines.
    EXPECT_EQ(BuildSummaryLines(in)[6], " 計算対象期間  : 2024年11月 ～ 25年 3月");
}

TEST(WizardSummaryTest, CalledModeNoYearAndFileInTheDocumentFolder) {
    TSummaryInput in = AprilToMarch();
    // A fiscal year of 0 is shown as "-". When called, only 8 lines are built, because the file
    // heading and file are dropped.
    in.FiscalYear = 0;
    in.StandAlone = false;
    const Lines lines = BuildSummaryLines(in);
    EXPECT_EQ(lines[2], " 会計年度      : - 期");
    EXPECT_EQ(lines.size(), 8u);
    // A bare file name is joined to the document folder, while a path with a folder of its own is
    // kept as given.
    EXPECT_EQ(SummaryExportFile("data.xml", "/home/user/Documents"), "/home/user/Documents/data.xml");
    EXPECT_EQ(SummaryExportFile("/tmp/x/data.xml", "/home/user/Documents"), "/tmp/x/data.xml");
}

TEST(WizardSummaryTest, ConsumptionTaxTargetListsItsRestrictions) {
    TSummaryInput in = AprilToMarch();
    in.Target = TTargetKind::SY;
    in.GyoumuPrefix = "SY13";
    in.DataKind = 2;
    in.StandAlone = false;
    const Lines lines = BuildSummaryLines(in);
    // The tail starts after the four company lines. For SY the data-kind section comes first and a
    // restrictions section is added, with no tax line, and the period shows April alone.
    const Lines tail(lines.begin() + 4, lines.end());
    EXPECT_EQ(tail, (Lines{"", "【ﾃﾞｰﾀ区分】", " 法人個人区分  : 個人", " 課税区分      : 原則", " 売上税額計算  : 原則方式",
                           " 仕入税額計算  : 原則方式", "", "【計算条件】", " 計算対象期間  : 2024年 4月", "", "【制限事項】",
                           " １）「課税標準額に対する消費税額の計算の特例の適用」には対応しておりません。",
                           " ２）付表２の項目⑩、⑪の金額については連動をおこないません。"}));
}
