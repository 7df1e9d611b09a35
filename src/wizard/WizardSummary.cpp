/*
 * Builds the summary page text as a list of lines. It starts with the source information, then the
 * data kind, then the period and tax mode for targets without fixed conditions, then the output
 * file for a stand-alone start, and last the target's restrictions. Each section after the first
 * opens with an empty line.
 */
#include "WizardSummary.h"

#include "DateFormat.h"
#include "KikanPanelLayout.h"

namespace rendo {
namespace {

// The date of the closing month `months` after the period start, using the start's closing day.
std::string ClosingMonth(const TSummaryInput& in, int months, const char* pattern) {
    return FormatKanjiDate(pattern, 1, KikanClosingDate(in.PeriodStart, months, in.ClosingDay));
}

void PeriodLines(const TSummaryInput& in, std::vector<std::string>& out) {
    out.push_back("");
    out.push_back("【計算条件】");
    // kMonthCountTable less one is the month offset: Stno 4 gives 4 - 1 = 3, the fourth month,
    // while adjustment cell 3 repeats the third.
    const std::string from = ClosingMonth(in, kMonthCountTable[in.Stno] - 1, "yyyy年m月");
    if (in.Stno == in.Edno) {
        out.push_back(" 計算対象期間  : " + from);
    } else {
        // The closing cell of a short year has no month of its own: the range ends with the last month.
        const int h = in.LastNo != 15 && in.LastNo == in.Edno ? kMonthCountTable[in.Edno - 1] - 1 : kMonthCountTable[in.Edno] - 1;
        out.push_back(" 計算対象期間  : " + from + " ～ " + ClosingMonth(in, h, "yy年m月"));
    }
    if (in.Target != TTargetKind::SY) out.push_back(in.TaxExcluded ? " 消費税計算区分: 税抜き" : " 消費税計算区分: 税込み");
}

void DataKindLines(const TSummaryInput& in, std::vector<std::string>& out) {
    if (in.Target == TTargetKind::ST) {
        static const char* const kinds[] = {"営業所得用", "その他所得用", "不動産所得用", "農業所得用"};
        out.insert(out.end(), {"", "【ﾃﾞｰﾀ区分】"});
        // An income kind outside 1-4 leaves the heading without a line.
        if (in.IncomeKind >= 1 && in.IncomeKind <= 4) out.push_back(std::string(" 所得種類      : ") + kinds[in.IncomeKind - 1]);
    } else if (in.Target == TTargetKind::SY) {
        const std::string method = in.AccumulationMethod != 0 ? "積上方式" : "原則方式";
        out.insert(out.end(), {"", "【ﾃﾞｰﾀ区分】", std::string(" 法人個人区分  : ") + (in.DataKind == 2 ? "個人" : "法人"),
                               std::string(" 課税区分      : ") + (in.SimplifiedTaxation != 0 ? "簡易" : "原則"),
                               " 売上税額計算  : " + method});
        // Purchase tax is listed only under general taxation.
        if (in.SimplifiedTaxation == 0) out.push_back(" 仕入税額計算  : " + method);
    }
}

void RestrictionLines(const TSummaryInput& in, std::vector<std::string>& out) {
    if (IsCorporateReturn(in.Target)) {
        out.insert(out.end(), {"", "【制限事項】", " １）法人決算書＞個別注記表タブ＞テンプレートで「ロメダ連動」選択時に限り、",
                               " 　　個別注記表の連動をおこないます。"});
    } else if (in.Target == TTargetKind::SY) {
        out.insert(out.end(), {"", "【制限事項】", " １）「課税標準額に対する消費税額の計算の特例の適用」には対応しておりません。"});
        // Simplified taxation stops after the first restriction; prefix SY13 gets a different
        // second item.
        if (in.SimplifiedTaxation != 0) return;
        if (in.GyoumuPrefix != "SY13")
            out.insert(out.end(), {" ２）以下の輸入消費税区分は連動をおこないません。", "       521～523　課税輸入",
                                   "       571～573　課税輸入返還", "       721～723　課税輸入", "       771～773　課税輸入返還",
                                   " ３）付表２の項目⑬の金額については連動をおこないません。"});
        else
            out.push_back(" ２）付表２の項目⑩、⑪の金額については連動をおこないません。");
    }
}

}  // namespace

std::string SummaryExportFile(const std::string& typed, const std::string& documentFolder) {
    // Any slash counts as a folder: "out.txt" with folder "/home/u/Documents" becomes
    // "/home/u/Documents/out.txt".
    return typed.find('/') != std::string::npos ? typed : documentFolder + "/" + typed;
}

std::vector<std::string> BuildSummaryLines(const TSummaryInput& in) {
    // A fiscal year of zero or less shows as "-".
    std::vector<std::string> out = {"【連動元情報】", " 会社名        : " + in.ClientName,
                                    in.FiscalYear > 0 ? " 会計年度      : " + std::to_string(in.FiscalYear) + " 期"
                                                      : std::string(" 会計年度      : - 期"),
                                    " 会計期間      : " + FormatKanjiDate("yyyy年m月d日", 1, in.PeriodStart) + " ～ " +
                                        FormatKanjiDate("yyyy年m月d日", 1, in.PeriodEnd)};
    DataKindLines(in, out);
    if (!HasFixedConditions(in.Target)) PeriodLines(in, out);
    if (in.StandAlone) out.insert(out.end(), {"", "【中間ﾌｧｲﾙ】", " " + in.ExportFile});
    RestrictionLines(in, out);
    return out;
}

}  // namespace rendo
