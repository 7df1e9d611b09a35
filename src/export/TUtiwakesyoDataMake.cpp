/*
 * Fills a balance table and a sort table through the engine, then turns them into account figures
 * and the DATA section. Calculate sizes and loads both tables and computes the period balances.
 * PriorYear reads past years onto those same tables, so it needs Calculate first, and this year's
 * figures must be collected before it runs. CollectFigures walks the sort table to build trimmed,
 * sign-adjusted figures, and WriteDataNode checks each name before it appends the elements.
 */
#include "TUtiwakesyoDataMake.h"

#include <algorithm>
#include <cstdint>

#include "EDataExportError.h"
#include "PhaseTimes.h"

namespace rendo {
namespace {

// A full-width space is three bytes in UTF-8, so it is matched as a whole sequence; removing one
// byte at a time would split the character.
constexpr std::string_view kZenkakuSpace = "\xE3\x80\x80";  // U+3000 in UTF-8

}  // namespace

std::string TrimKamokuName(std::string_view name) {
    for (;;) {
        if (!name.empty() && static_cast<unsigned char>(name.front()) <= 0x20)
            name.remove_prefix(1);
        else if (name.starts_with(kZenkakuSpace))
            name.remove_prefix(kZenkakuSpace.size());
        else
            break;
    }
    for (;;) {
        if (!name.empty() && static_cast<unsigned char>(name.back()) <= 0x20)
            name.remove_suffix(1);
        else if (name.ends_with(kZenkakuSpace))
            name.remove_suffix(kZenkakuSpace.size());
        else
            break;
    }
    return std::string(name);
}

// Every byte of a multi-byte UTF-8 character is 0x80 or above, so only single-byte control
// characters match.
bool HasControlCharacter(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// For example, taishaku 2 with closeBal 500 gives -500; every value other than 2 and 4 returns
// closeBal unchanged.
Money SignedByTaishaku(int32_t taishaku, Money closeBal) {
    return taishaku == 2 || taishaku == 4 ? -closeBal : closeBal;
}

// Both tables are cleared before they are resized, so a second call starts from empty rows rather
// than last run's.
void TUtiwakesyoDataMake::Calculate() {
    TableSize = engine_.GetBalanceCapacity();
    BalanceTable.clear();
    SortTable.clear();
    BalanceTable.resize(static_cast<size_t>(TableSize));
    SortTable.resize(static_cast<size_t>(TableSize));
    PhaseBegins("load");
    engine_.LoadTrialBalance(BalanceTable, SortTable, LoadArgs());
    TableSize = static_cast<int32_t>(BalanceTable.size());  // the load grows the tables for a large chart
    PhaseBegins("calc");
    engine_.CalcPeriodBalances(BalanceTable, NoCarryForward, /*rangeKind*/ 0, Range.StartPeriod(), Range.EndPeriod(),
                               JigyouMask);
}

TLoadArgs TUtiwakesyoDataMake::LoadArgs() const {
    TLoadArgs args;
    args.branchCode = BranchCode;
    args.deptCode = DeptCode;
    args.taxMode = TaxMode;
    args.scope = Scope;
    args.reportKind = ReportKind;
    args.allocate = Allocate;
    args.jigyouMask = JigyouMask;
    return args;
}

// LoadPastYearsOnto overwrites BalanceTable, so figures collected after this call are last year's.
TPriorYear TUtiwakesyoDataMake::PriorYear() {
    // Without a past-year amount the statements below find what a first fiscal year gives:
    // nothing on record.
    if (!engine_.HoldsPastYears()) return {};
    PhaseBegins("prior");
    engine_.LoadPastYearsOnto(BalanceTable, LoadArgs());
    return CollectPriorYear(BalanceTable, SortTable, Range.EndPeriod());
}

// A row whose KCODE is empty gives no account, but its sub-accounts still go under the last
// account collected. A BALINDEX outside the table throws std::out_of_range from at().
std::vector<TAccountFigure> CollectFigures(const TBalanceTable& balances, const TSortTable& sortKeys) {
    std::vector<TAccountFigure> accounts;
    for (const TQSORT& entry : sortKeys) {
        const TBALANCE& row = balances.at(static_cast<size_t>(entry.BALINDEX));
        const TKMKREC& kmk = row.KMKREC;
        if (!kmk.KCODE.empty())
            accounts.push_back({kmk.USERCODE, TrimKamokuName(kmk.KNAME), kmk.TAISHAKU, kmk.BSPL,
                                SignedByTaishaku(kmk.TAISHAKU, row.CLOSEBAL), {}});
        // Sub-accounts belong under an account element; a row before any account has none to go to.
        if (row.HOJCNT == 0 || accounts.empty()) continue;
        for (const THOJOUTIWAKE& sub : row.HOJLIST)
            accounts.back().subs.push_back(
                {sub.HCODE, TrimKamokuName(sub.HNAME), SignedByTaishaku(kmk.TAISHAKU, sub.CLOSEBAL)});
    }
    return accounts;
}

void TUtiwakesyoDataMake::WriteDataNode(TXmlSaveDoc& xml) const {
    rendo::WriteDataNode(xml, CollectFigures(BalanceTable, SortTable));
}

// Counts start at 1, and subCount restarts for each account, so the first sub-account of every
// account gets Count "1". A name is refused only after its account element may already exist, so
// the document is then incomplete and must not be saved.
void WriteDataNode(TXmlSaveDoc& xml, const std::vector<TAccountFigure>& figures) {
    PhaseBegins("write");
    const TXmlSaveDoc::Node data = xml.AddNode(nullptr, "DATA");
    int accountCount = 0;
    for (const TAccountFigure& figure : figures) {
        if (figure.name.empty()) throw EDataExportError("空の科目名が設定されています。", "科目ｺｰﾄﾞ:" + figure.code, 2);
        // Written as it stands, the importing product could not read the file; left out, the file
        // would name the account otherwise than the books do. The user mends the name instead.
        if (HasControlCharacter(figure.name))
            throw EDataExportError("科目名に制御文字が含まれています。", "科目ｺｰﾄﾞ:" + figure.code, 2);
        const auto account = xml.AddNode(data, "KANJYOKAMOKU", "Count", std::to_string(++accountCount));
        xml.AddTextNode(account, "KANJYOKAMOKU_CODE", figure.code);
        xml.AddTextNode(account, "KANJYOKAMOKU_NAME", figure.name);
        xml.AddTextNode(account, "KANJYOKAMOKU_ZANDAKA", ZandakaText(figure.balance));
        int subCount = 0;
        for (const TSubFigure& sub : figure.subs) {
            if (sub.name.empty())
                throw EDataExportError("空の補助名が設定されています。", "科目ｺｰﾄﾞ:" + figure.code + "-" + sub.code, 3);
            if (HasControlCharacter(sub.name))
                throw EDataExportError("補助名に制御文字が含まれています。", "科目ｺｰﾄﾞ:" + figure.code + "-" + sub.code, 3);
            const auto node = xml.AddNode(account, "HOJYOKAMOKU", "Count", std::to_string(++subCount));
            xml.AddTextNode(node, "HOJYOKAMOKU_CODE", sub.code);
            xml.AddTextNode(node, "HOJYOKAMOKU_NAME", sub.name);
            xml.AddTextNode(node, "HOJYOKAMOKU_ZANDAKA", ZandakaText(sub.balance));
        }
    }
}

}  // namespace rendo
