/*
 * Sets up the sample company data sets: each pairs a chart with company settings, fiscal year,
 * branches, departments and operators. Add completes each one by copying the chart into the
 * company and laying out report lines. It then simulates the years before this one, from a
 * founding balance sheet through TSampleYear and TSampleBooks, to reach opening balances. Data
 * sets with history also keep those years and get budgets. Seeds depend on each data set's
 * position in the list, so the order of the blocks fixes every data set's random content.
 */
#include "SampleDataSets.h"

#include <cstdio>
#include <map>

#include "JournalGenerator.h"
#include "SampleBooks.h"
#include "SampleRandom.h"

namespace rendo {
namespace {

using namespace std::chrono;

// Amounts are kept in ten-thousandths of a yen, so one yen is 10,000 units and 300 yen is
// 3,000,000.
constexpr int64_t kYen = 10000;
// Also used for each of the large data set's two simulated past years, which Openings builds with
// the same line count.
constexpr int64_t kLargeJournalLines = 1000000;

year_month_day Ymd(int y, unsigned m, unsigned d)
{
    return year_month_day{year{y}, month{m}, day{d}};
}

// The company is marked with the chart kind; its other fields keep their defaults until the caller
// sets them.
TSampleDataSet Make(TSampleChart chart, TCompanyChart kind)
{
    TSampleDataSet set;
    set.chart = std::move(chart);
    set.company.chart = kind;
    return set;
}

// Bookkeeping starts with the year unless the caller changes kaisi, and kimatu is taken as given,
// so a year may have any length. zKishu and zzKishu, the starts of the two previous years, are set
// only when nendo shows those years exist; otherwise their ok() stays false. For 2024-04-01 and
// nendo 3 they become 2023-04-01 and 2022-04-01.
void FiscalYear(TSampleCompany& c, year_month_day kishu, year_month_day kimatu, int nendo)
{
    c.kishu = kishu;
    c.kimatu = kimatu;
    c.kaisi = kishu;
    c.nendo = nendo;
    if (nendo > 1)
        c.zKishu = year_month_day{kishu.year() - years{1}, kishu.month(), kishu.day()};
    if (nendo > 2)
        c.zzKishu = year_month_day{kishu.year() - years{2}, kishu.month(), kishu.day()};
}

//! The company's first balance sheet, at the head office: the chart's founding amounts, with the
//! main bank account taking what balances them.
std::vector<TSampleAmounts> Founding(const TSampleDataSet& set, TSampleRandom& random)
{
    const TSampleCompany& c = set.company;
    const TSampleBooks books(c.accounts);
    const std::string scode = HeadBranch(c);
    std::vector<TSampleAmounts> rows;
    int64_t bank = 0;
    size_t firstCredit = 0;  // index + 1 of the first credit-side row, 0 when there is none
    for (const TFoundingAmount& f : set.chart.founding) {
        const TSampleAccount& a = books.Account(f.usercode);
        // Whole hundreds of yen: bounds of 300,000-800,000 give one value among 3,000-8,000
        // hundreds, times 100.
        const int64_t yen = random.Between(f.minYen / 100, f.maxYen / 100) * 100;
        rows.push_back({a.kcode, " ", scode, "", {yen * kYen}});
        // Directions 1 and 4 count as the debit side. The bank takes credits minus debits, the
        // amount that makes both sides equal.
        const bool debit = a.dac == 1 || a.dac == 4;
        bank += debit ? -yen * kYen : yen * kYen;
        if (!debit && firstCredit == 0)
            firstCredit = rows.size();
    }
    // The main bank is the last cash account; its first sub-account in chart order gets the
    // balance, and without one it stays " ".
    const TSampleAccount& bankAccount = books.Account(set.chart.cash.back());
    std::string hcode = " ";
    for (const TSampleSubAccount& s : c.subAccounts)
        if (s.kcode == bankAccount.kcode) {
            hcode = s.hcode;
            break;
        }
    // With debits of 40,000,000 yen and credits of 25,000,000 the bank would be -15,000,000, so
    // 18,000,000 goes to the first credit-side amount and the bank opens at the 3,000,000 minimum.
    // With no credit-side amount the shortfall stays.
    const int64_t least = 3000000 * kYen;
    if (bank < least && firstCredit != 0) {
        rows[firstCredit - 1].values[0] += least - bank;
        bank = least;
    }
    rows.push_back({bankAccount.kcode, hcode, scode, "", {bank}});
    return rows;
}

//! The opening balances: the founding sheet carried through the years before this one, which a
//! data set `withHistory` keeps as its two previous years (opening balance and each period's
//! net movement per account, sub-account, branch and department).
void Openings(TSampleDataSet& set, uint64_t seed, bool withHistory)
{
    TSampleCompany& c = set.company;
    TSampleRandom random(seed);
    TSampleBooks books(c.accounts);
    books.Open(Founding(set, random));
    // Nendo 1 gives 0 simulated years, nendo 3 without history 1, and nendo 12 with history 2.
    const int yearsBefore = std::min(c.nendo - 1, withHistory ? 2 : 1);
    // Oldest year first, because each year opens with the books the one before it closed.
    for (int back = yearsBefore; back >= 1; --back) {
        TSampleCompany past = c;
        // Each past year is twelve months from the same day, ending the day before, and is booked
        // from period 1 even when the current year starts later or runs longer.
        past.kishu = year_month_day{c.kishu.year() - years{back}, c.kishu.month(), c.kishu.day()};
        past.kimatu = year_month_day{sys_days{year_month_day{past.kishu.year() + years{1}, past.kishu.month(),
                                                             past.kishu.day()}} - days{1}};
        past.kaisino = 1;
        past.kaisi = past.kishu;
        std::map<TBookKey, std::vector<int64_t>> rows;
        // Value 0 holds the balance a key opens the year with, and values 1-16 each period's net
        // movement.
        for (const auto& [key, balance] : books.Balances()) {
            rows[key].resize(17, 0);
            rows[key][0] = balance;
        }
        // Seeded with seed + back, so the two past years differ, and given the current year's line
        // count and the carried books.
        TSampleYear year(past, set.chart, seed + static_cast<uint64_t>(back), set.journalLines, books);
        for (TSampleEntry e; year.Next(e);)
            for (const TSampleLine& l : e.lines) {
                // Keys first seen during the year get their 17 values here, opening at 0.
                std::vector<int64_t>& values = rows[{l.kcode, l.hcode, l.scode, l.bcode}];
                values.resize(17, 0);
                values[e.period] += year.Books().Delta(l);
            }
        // The year's books after its entries become the running books, and CarryForward turns them
        // into the next year's opening, given the chart and the head branch.
        books = year.Books();
        books.CarryForward(set.chart, HeadBranch(c));
        // Rows are kept under their own year number: with nendo 12, back 2 is year 10 and back 1
        // is year 11.
        if (withHistory)
            for (const auto& [key, values] : rows)
                c.pastYears[c.nendo - back].push_back({key.kcode, key.hcode, key.scode, key.bcode, values});
    }
    // With no simulated year the books hold only the founding rows, so the openings come from them
    // alone.
    c.openings = books.BalanceSheet();
}

void Budgets(TSampleDataSet& set, TSampleRandom& random)
{
    TSampleCompany& c = set.company;
    const std::string scode = HeadBranch(c);
    for (const TSampleAccount& a : c.accounts) {
        // Only profit-and-loss accounts get budgets, and group 9900 is left out.
        if (a.bspl != 'P' || a.groupM1 == "9900")
            continue;
        // Three blocks of 15 periods: a base, 110 percent of it and 90 percent of it. A base of
        // 120,000 yen gives 132,000 and 108,000; bases are multiples of 1,000 yen, so both
        // divisions are exact.
        std::vector<int64_t> values(45, 0);
        for (int p = 0; p < 15; ++p) {
            const int64_t yen = random.Between(10, 300) * 1000;
            values[p] = yen * kYen;
            values[15 + p] = yen * 11 / 10 * kYen;
            values[30 + p] = yen * 9 / 10 * kYen;
        }
        c.budgets.push_back({a.kcode, " ", scode, "", values});
    }
}

}  // namespace

void CompleteDataSet(TSampleDataSet& set, uint64_t seed, bool withHistory)
{
    TSampleCompany& c = set.company;
    // The company takes copies of the chart's lists, so later changes to the chart do not reach
    // it.
    c.accounts = set.chart.accounts;
    c.subAccounts = set.chart.subAccounts;
    c.fixedAccounts = set.chart.fixedAccounts;
    int line = 0;
    std::string lastGroup;
    for (const TSampleAccount& a : c.accounts) {
        if (a.groupM2 == lastGroup)
            continue;
        lastGroup = a.groupM2;
        c.extera4.push_back({++line, a.name});
        c.extera3.push_back({line, a.name});
    }
    // Openings and budgets use different seeds derived from the same one, so drawing budgets
    // leaves the openings unchanged.
    Openings(set, seed ^ 0x5A17, withHistory);
    if (withHistory) {
        TSampleRandom random(seed ^ 0xB0D6);
        Budgets(set, random);
    }
}

namespace {

//! Completes `set` with the settings every sample data set has and appends it.
void Add(std::vector<TSampleDataSet>& sets, TSampleDataSet set, uint64_t seed, bool history)
{
    set.company.settings.push_back({"基本設定", "合算データ区分", "整数", "0"});
    // The seed mixes in how many data sets are already in the list, so a data set's content
    // depends on its position, and adding one earlier changes every one after it.
    CompleteDataSet(set, seed * 1000003 + sets.size(), history);
    sets.push_back(std::move(set));
}

}  // namespace

std::vector<TSampleDataSet> BatchDataSets(uint64_t seed, int count, const TSampleOperators& operators)
{
    std::vector<TSampleDataSet> sets;
    // Numbers from 1 are zero-padded to three digits in the names and scode; numbers above 999 get
    // more digits.
    for (int n = 1; n <= count; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", n);
        TSampleDataSet s = Make(CorporateChart(false), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = std::string("バッチ商事") + number;
        c.shougou = std::string("株式会社バッチ商事") + number;
        c.skana = std::string("ﾊﾞｯﾁｼｮｳｼﾞ") + number;
        c.scode1 = std::string("B0") + number;
        // Third year without history: one previous year is simulated, only for the openings.
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 3);
        c.permittedOperators = {operators.full, operators.restricted};
        s.journalLines = 250;
        Add(sets, std::move(s), seed, false);
    }
    return sets;
}

std::vector<TSampleDataSet> SampleDataSets(uint64_t seed, bool large, const TSampleOperators& operators)
{
    std::vector<TSampleDataSet> sets;
    // The lambda supplies the shared list and seed, so each block only chooses whether to keep
    // history.
    auto add = [&](TSampleDataSet set, bool history) { Add(sets, std::move(set), seed, history); };
    const std::vector<int32_t> everyone = {operators.full, operators.restricted};
    const std::vector<int32_t> fullOnly = {operators.full};

    {  // A corporation with departments, branches and manufacturing, April to March.
        TSampleDataSet s = Make(CorporateChart(true), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "サンプル商事";
        c.shougou = "サンプル商事株式会社";
        c.skana = "ｻﾝﾌﾟﾙｼｮｳｼﾞ";
        c.scode1 = "C0001";
        c.post = "100-0001";
        c.add1 = "東京都千代田区千代田1-1";
        c.tel = "03-0000-1111";
        // Twelfth year with history: two past years are simulated and kept.
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 12);
        c.siten = 1;
        c.bumon = 1;
        c.genkaUse = 1;
        c.genkaWords = {"材料費", "労務費", "製造経費", "期首仕掛品", "期末仕掛品", "外注加工費"};
        c.branches = {{"001", "本店"}, {"002", "大阪支店"}};
        c.branchGroups = {{"G1", "001"}, {"G1", "002"}};
        c.departments = {{"00", "共通部門"}, {"10", "営業部"}, {"20", "管理部"}, {"30", "製造部"}};
        // Rates are in ten-thousandths of a percent: 500,000 is 50 percent, and the three
        // departments add up to 100 percent.
        c.allocationPercent = {{"10", 500000}, {"20", 300000}, {"30", 200000}};
        c.departmentGroups = {{"A", "10"}, {"A", "20"}};
        c.permittedOperators = everyone;
        s.journalLines = 1000;
        add(std::move(s), true);
    }
    {  // A corporation in its first, short year: October to March.
        TSampleDataSet s = Make(CorporateChart(false), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "みらい設立";
        c.shougou = "株式会社みらい設立";
        c.skana = "ﾐﾗｲｾﾂﾘﾂ";
        c.scode1 = "C0002";
        // First year: no previous-year starts are set, and the openings are the founding sheet.
        FiscalYear(c, Ymd(2024, 10, 1), Ymd(2025, 3, 31), 1);
        c.permittedOperators = everyone;
        s.journalLines = 200;
        add(std::move(s), false);
    }
    {  // A corporation whose bookkeeping starts in the fourth month of the year.
        TSampleDataSet s = Make(CorporateChart(false), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "途中開始産業";
        c.shougou = "途中開始産業株式会社";
        c.skana = "ﾄﾁｭｳｶｲｼｻﾝｷﾞｮｳ";
        c.scode1 = "C0003";
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 5);
        // Bookkeeping starts in period 4, on July 1, three months into the year.
        c.kaisino = 4;
        c.kaisi = Ymd(2024, 7, 1);
        c.permittedOperators = fullOnly;
        s.journalLines = 300;
        add(std::move(s), false);
    }
    const char* const individuals[][3] = {{"山田商店", "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ"},
                                          {"佐藤不動産", "佐藤 花子", "ｻﾄｳ ﾊﾅｺ"},
                                          {"すずきクリニック", "鈴木 一郎", "ｽｽﾞｷ ｲﾁﾛｳ"},
                                          {"田中農園", "田中 実", "ﾀﾅｶ ﾐﾉﾙ"}};
    // Each code type picks its chart and the names of row codeType - 1 of the table.
    for (int codeType = 1; codeType <= 4; ++codeType) {  // Individuals, calendar year.
        TSampleDataSet s = Make(IndividualChart(codeType), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.dataType = 2;
        c.codeType = codeType;
        c.entText = individuals[codeType - 1][0];
        c.shougou = individuals[codeType - 1][1];
        c.skana = individuals[codeType - 1][2];
        c.scode1 = "P000" + std::to_string(codeType);
        // The calendar year 2024 as the sixth year, so one previous year is simulated.
        FiscalYear(c, Ymd(2024, 1, 1), Ymd(2024, 12, 31), 2024 - 2018);
        c.permittedOperators = fullOnly;
        s.journalLines = 300;
        add(std::move(s), false);
    }
    {  // A medical corporation with facilities of four business categories and a fund.
        TSampleDataSet s = Make(MedicalChart(), TCompanyChart::Medical);
        TSampleCompany& c = s.company;
        c.dataType = 3;
        c.codeType = 1;
        c.entText = "医療法人青葉会";
        c.shougou = "医療法人社団青葉会";
        c.skana = "ｲﾘｮｳﾎｳｼﾞﾝｼｬﾀﾞﾝｱｵﾊﾞｶｲ";
        c.scode1 = "M0001";
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 20);
        c.siten = 1;
        c.bumon = 1;
        // The fourth value is each facility's category bit (8, 4, 2 and 1), the same values the
        // medical chart's rules carry as their category.
        c.branches = {{"01", "青葉病院", 8}, {"02", "青葉クリニック", 4}, {"03", "介護老人保健施設あおば", 2},
                      {"04", "訪問看護ステーションあおば", 1}};
        c.branchGroups = {{"H", "01"}, {"H", "02"}};
        c.departments = {{"00", "共通"}, {"10", "内科"}, {"20", "外科"}};
        c.branchDepartments = {{"01", "00"}, {"01", "10"}, {"01", "20"}, {"02", "10"}};
        // 60 and 40 percent, in ten-thousandths of a percent.
        c.allocationPercent = {{"10", 600000}, {"20", 400000}};
        c.settings.push_back({"法人概要", "基金", "文字", "有"});
        c.permittedOperators = fullOnly;
        s.journalLines = 800;
        add(std::move(s), true);
    }
    {  // A data set of an older data version.
        TSampleDataSet s = Make(CorporateChart(false), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "旧版データ";
        c.shougou = "旧版データ株式会社";
        c.scode1 = "C0889";
        FiscalYear(c, Ymd(2023, 4, 1), Ymd(2024, 3, 31), 8);
        // Data version 8.9.9 instead of the default 9.2.1.
        c.verMajor = 8;
        c.verMinor1 = 9;
        c.verMinor2 = 9;
        c.permittedOperators = fullOnly;
        s.journalLines = 200;
        add(std::move(s), false);
    }
    {  // Names that need escaping or that only CP932 (not plain Shift_JIS) can hold.
        TSampleChart chart = CorporateChart(false);
        // 622 is not among the fixed accounts, whose codes are found by name, so renaming it
        // leaves their lookup as it was.
        for (TSampleAccount& a : chart.accounts)
            if (a.usercode == "622")
                a.name = "雑費 & <その他> \"諸\" '経費'";
        // Sub-account 001 of receivables is the chart's first customer.
        for (TSampleSubAccount& sub : chart.subAccounts)
            if (sub.kcode == InternalCode("122") && sub.hcode == "001")
                sub.name = "㈱①商会～東京　";
        TSampleDataSet s = Make(std::move(chart), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "　㈱記号&<>\"'①～　";
        c.shougou = "　㈱記号&<>\"'①～商会　";
        c.scode1 = "C&<>";
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 3);
        c.permittedOperators = fullOnly;
        s.journalLines = 250;
        add(std::move(s), false);
    }
    {  // An account whose name is nothing but spaces.
        TSampleChart chart = CorporateChart(false);
        for (TSampleAccount& a : chart.accounts)
            if (a.usercode == "622")
                a.name = "    ";
        TSampleDataSet s = Make(std::move(chart), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "空白科目";
        c.shougou = "空白科目テスト株式会社";
        c.scode1 = "C0999";
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 4);
        c.permittedOperators = fullOnly;
        s.journalLines = 250;
        add(std::move(s), false);
    }
    if (large) {  // 449 accounts, about 9,000 sub-accounts, 1,000,000 journal lines.
        TSampleChart chart = CorporateChart(true);
        // For this chart GrowChart lands on 9,000 exactly: 6,287 partner and 2,695 expense
        // sub-accounts join the 18 it has.
        GrowChart(chart, 449, 9000);
        TSampleDataSet s = Make(std::move(chart), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "大規模データ";
        c.shougou = "大規模データ株式会社";
        c.scode1 = "C9000";
        // Thirtieth year with history, so two past years are simulated and kept, each with the
        // same million-line count.
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 30);
        c.siten = 1;
        c.bumon = 1;
        c.genkaUse = 1;
        c.branches = {{"001", "本社"}, {"002", "東日本支社"}, {"003", "西日本支社"}};
        c.departments = {{"00", "共通部門"}, {"10", "第一営業部"}, {"20", "第二営業部"}, {"30", "管理部"}};
        c.allocationPercent = {{"10", 400000}, {"20", 400000}, {"30", 200000}};
        c.permittedOperators = fullOnly;
        s.journalLines = kLargeJournalLines;
        // With its two previous years: the review of a data set with a year on record reads them.
        add(std::move(s), true);
    }
    {  // A year of fifteen months (the year end moved from December to March), which the programs
       // refuse at the data step. Last, so that the rows and seeds of the others stay as they were.
        TSampleDataSet s = Make(CorporateChart(false), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "決算期変更";
        c.shougou = "決算期変更株式会社";
        c.scode1 = "C0015";
        // Only the current year has fifteen months; Openings simulates the previous year as
        // twelve.
        FiscalYear(c, Ymd(2024, 1, 1), Ymd(2025, 3, 31), 6);
        c.permittedOperators = fullOnly;
        s.journalLines = 250;
        add(std::move(s), false);
    }
    return sets;
}

}  // namespace rendo
