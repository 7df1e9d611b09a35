/*
 * Builds the fixed list of sample data sets. Each set starts from a chart and a kind through Make,
 * then gets its company fields and fiscal year. CompleteDataSet finishes it: it copies the chart's
 * accounts into the company, adds the group lines, and draws opening balances and, when asked, two
 * past years and budgets. Each set draws from a generator seeded from the one seed and its
 * position, so a seed gives the same output only while the sets and their order stay the same. The
 * journal itself is not made here; entriesPerMonth is only recorded on each set.
 */
#include "SampleDataSets.h"

#include <map>

#include "JournalGenerator.h"
#include "SampleRandom.h"

namespace rendo {
namespace {

using namespace std::chrono;

// Money units per yen, the same factor the journal generator uses.
constexpr int64_t kYen = 10000;
// About 1,000,000 journal lines over the twelve months and four adjustment periods.
constexpr int kLargeEntriesPerMonth = 40449;

year_month_day Ymd(int y, unsigned m, unsigned d)
{
    return year_month_day{year{y}, month{m}, day{d}};
}

// Only the chart and its kind are set here. CompleteDataSet copies the company's accounts and
// sub-accounts from the chart later.
TSampleDataSet Make(TSampleChart chart, TCompanyChart kind)
{
    TSampleDataSet set;
    set.chart = std::move(chart);
    set.company.chart = kind;
    return set;
}

// Bookkeeping starts with the year (kaisi = kishu) unless the caller changes kaisi afterwards. The
// previous year's start is set only from the second year on (nendo > 1), and the start of the year
// before only from the third.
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

// Linear search by user code, returning nullptr when the company has no such account.
const TSampleAccount* FindAccount(const TSampleCompany& c, const std::string& usercode)
{
    for (const TSampleAccount& a : c.accounts)
        if (a.usercode == usercode)
            return &a;
    return nullptr;
}

//! Where balances of the balance sheet are kept: the first branch (head office) when branches
//! are kept, else the company as a whole.
std::string HeadBranch(const TSampleCompany& c)
{
    return c.siten != 0 && !c.branches.empty() ? c.branches.front().scode : std::string();
}

// Returns the account's sub-account codes in the company's order. The blank code, a single space,
// goes first when the account has none or its user code is in blankAllowed. The result is never
// empty, so each account gets at least one line.
std::vector<std::string> SubCodesOf(const TSampleCompany& c, const TSampleChart& chart, const TSampleAccount& a)
{
    std::vector<std::string> codes;
    for (const TSampleSubAccount& s : c.subAccounts)
        if (s.kcode == a.kcode)
            codes.push_back(s.hcode);
    bool blank = codes.empty();
    for (const std::string& u : chart.blankAllowed)
        blank = blank || u == a.usercode;
    if (blank)
        codes.insert(codes.begin(), " ");
    return codes;
}

void Openings(TSampleDataSet& set, TSampleRandom& random)
{
    TSampleCompany& c = set.company;
    const std::string scode = HeadBranch(c);
    // Indexed by dataType − 1, so dataType must be 1, 2 or 3. The account picked here takes the
    // difference of all the other openings.
    static const char* const kBalancing[] = {"333", "311", "341"};  // corporation, individual, medical
    const std::string balancing = kBalancing[c.dataType - 1];
    int64_t debitSide = 0;
    int64_t creditSide = 0;
    for (const TSampleAccount& a : c.accounts) {
        // Profit-and-loss accounts, group 9900, the balancing account itself and accounts whose
        // name contains 消費税 get no opening balance.
        if (a.bspl != 'B' || a.groupM1 == "9900" || a.usercode == balancing || a.name.find("消費税") != std::string::npos)
            continue;
        if (random.Chance(25))
            continue;  // not every account has a balance brought forward
        // Accounts with dac 1 or 4 are on the debit side, with balances up to 2,000,000 yen. The
        // others go up to 800,000 yen. All balances are in whole hundreds of yen.
        const bool debit = a.dac == 1 || a.dac == 4;
        const int64_t scale = debit ? 2000000 : 800000;
        for (const std::string& hcode : SubCodesOf(c, set.chart, a)) {
            // Each sub-account code gets its own balance. Accounts with dac 1 or 3 add it to their
            // side's sum, and those with any other dac subtract it.
            const int64_t yen = random.Between(1, scale / 100) * 100;
            c.openings.push_back({a.kcode, hcode, scode, "", {yen * kYen}});
            (debit ? debitSide : creditSide) += (a.dac == 1 || a.dac == 3) ? yen : -yen;
        }
    }
    // The balancing account gets debitSide − creditSide, with a blank sub-account. Nothing is
    // added when the two sums are equal or the chart lacks that account.
    const TSampleAccount* bal = FindAccount(c, balancing);
    if (bal != nullptr && debitSide != creditSide)
        c.openings.push_back({bal->kcode, " ", scode, "", {(debitSide - creditSide) * kYen}});
}

// Works backwards from this year's openings, so Openings must run first. For each account and
// sub-account code it makes the previous year and the year before, each with an opening at index 0
// and sixteen periods. It also makes a budget for each profit-and-loss account.
void History(TSampleDataSet& set, TSampleRandom& random)
{
    TSampleCompany& c = set.company;
    const std::string scode = HeadBranch(c);
    // Previous year ends where this one starts; the year before ends where the previous starts.
    std::map<std::string, int64_t> opening;  // key kcode|hcode
    // Openings of the same account and sub-account are summed under the key kcode|hcode.
    for (const TSampleAmounts& o : c.openings)
        opening[o.kcode + "|" + o.hcode] += o.values[0];
    for (const TSampleAccount& a : c.accounts) {
        if (a.groupM1 == "9900")
            continue;
        for (const std::string& hcode : SubCodesOf(c, set.chart, a)) {
            // Profit-and-loss accounts start from zero and keep a zero opening; only balance-sheet
            // accounts carry a balance back.
            int64_t closing = a.bspl == 'B' ? opening[a.kcode + "|" + hcode] : 0;
            for (int back = 1; back <= 2; ++back) {
                std::vector<int64_t> values(17, 0);
                int64_t moved = 0;
                for (int p = 1; p <= 16; ++p) {
                    // Periods 4, 8, 12 and 16 get a movement only when a Chance(30) draw succeeds;
                    // the other periods always get one. Movements run from 0 to 200,000 yen for
                    // profit-and-loss accounts and from −50,000 to 50,000 yen for balance-sheet
                    // accounts.
                    if (p % 4 == 0 && !random.Chance(30))
                        continue;
                    const int64_t yen = a.bspl == 'P' ? random.Between(0, 200000) : random.Between(-50000, 50000);
                    values[p] = yen * kYen;
                    moved += values[p];
                }
                // A year's opening is its closing minus its movements, so opening plus movements
                // ends where the later year starts. For example, a closing of 1,000,000 yen after
                // movements of 30,000 gives an opening of 970,000. That opening then becomes the
                // closing of the year before.
                values[0] = a.bspl == 'B' ? closing - moved : 0;
                // The previous year is stored under nendo − 1 and the year before under nendo − 2.
                c.pastYears[c.nendo - back].push_back({a.kcode, hcode, scode, "", values});
                closing = values[0];
            }
        }
        if (a.bspl == 'P') {
            // Three blocks of 15 values. The first is a base between 10,000 and 300,000 yen in
            // whole thousands; the second and third are 11/10 and 9/10 of it. Both stay whole yen
            // because the base is a multiple of 1,000.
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
}

}  // namespace

void CompleteDataSet(TSampleDataSet& set, uint64_t seed, bool withHistory)
{
    TSampleCompany& c = set.company;
    // The company gets its own copies of the chart's accounts. The journal generator's TState
    // keeps pointers into c.accounts.
    c.accounts = set.chart.accounts;
    c.subAccounts = set.chart.subAccounts;
    c.fixedAccounts = set.chart.fixedAccounts;
    int line = 0;
    std::string lastGroup;
    // Adds one extera4 line and one extera3 line per run of consecutive accounts sharing a
    // groupM2, numbered from 1 and named after the run's first account. A group that comes back
    // after another one starts a new line.
    for (const TSampleAccount& a : c.accounts) {
        if (a.groupM2 == lastGroup)
            continue;
        lastGroup = a.groupM2;
        c.extera4.push_back({++line, a.name});
        c.extera3.push_back({line, a.name});
    }
    // History reads the openings just made and continues the same generator. Openings must
    // therefore come first, and any change to its draws changes History's values too.
    TSampleRandom random(seed ^ 0x5A17);
    Openings(set, random);
    if (withHistory)
        History(set, random);
}

std::vector<TSampleDataSet> SampleDataSets(uint64_t seed, bool large, const TSampleOperators& operators)
{
    std::vector<TSampleDataSet> sets;
    // Every set gets the setting pushed here and a seed of seed × 1000003 plus its position.
    // Adding or removing a set therefore shifts the seeds of all the sets after it.
    auto add = [&](TSampleDataSet set, bool history) {
        set.company.settings.push_back({"基本設定", "合算データ区分", "整数", "0"});
        CompleteDataSet(set, seed * 1000003 + sets.size(), history);
        sets.push_back(std::move(set));
    };
    // everyone lists both operators, while fullOnly lists only operators.full.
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
        // With nendo 12, History fills past years 11 and 10.
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 12);
        c.siten = 1;
        c.bumon = 1;
        c.genkaUse = 1;
        c.genkaWords = {"材料費", "労務費", "製造経費", "期首仕掛品", "期末仕掛品", "外注加工費"};
        c.branches = {{"001", "本店"}, {"002", "大阪支店"}};
        c.branchGroups = {{"G1", "001"}, {"G1", "002"}};
        c.departments = {{"00", "共通部門"}, {"10", "営業部"}, {"20", "管理部"}, {"30", "製造部"}};
        // The three departments' shares add up to 1,000,000, as they do in the medical and large
        // sets.
        c.allocationPercent = {{"10", 500000}, {"20", 300000}, {"30", 200000}};
        c.departmentGroups = {{"A", "10"}, {"A", "20"}};
        c.permittedOperators = everyone;
        s.entriesPerMonth = 40;
        add(std::move(s), true);
    }
    {  // A corporation in its first, short year: October to March.
        TSampleDataSet s = Make(CorporateChart(false), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "みらい設立";
        c.shougou = "株式会社みらい設立";
        c.skana = "ﾐﾗｲｾﾂﾘﾂ";
        c.scode1 = "C0002";
        // October to March is six months by MonthsInYear. nendo 1 leaves the earlier year starts
        // unset, and this set gets no history.
        FiscalYear(c, Ymd(2024, 10, 1), Ymd(2025, 3, 31), 1);
        c.permittedOperators = everyone;
        s.entriesPerMonth = 15;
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
        // kaisino 4 makes the journal begin in July, the same month as kaisi.
        c.kaisino = 4;
        c.kaisi = Ymd(2024, 7, 1);
        c.permittedOperators = fullOnly;
        s.entriesPerMonth = 15;
        add(std::move(s), false);
    }
    const char* const individuals[][3] = {{"山田商店", "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ"},
                                          {"佐藤不動産", "佐藤 花子", "ｻﾄｳ ﾊﾅｺ"},
                                          {"すずきクリニック", "鈴木 一郎", "ｽｽﾞｷ ｲﾁﾛｳ"},
                                          {"田中農園", "田中 実", "ﾀﾅｶ ﾐﾉﾙ"}};
    for (int codeType = 1; codeType <= 4; ++codeType) {  // Individuals, calendar year.
        TSampleDataSet s = Make(IndividualChart(codeType), TCompanyChart::General);
        TSampleCompany& c = s.company;
        // dataType 2 makes Openings use the individual balancing account, and nendo comes out as
        // 2024 − 2018 = 6.
        c.dataType = 2;
        c.codeType = codeType;
        c.entText = individuals[codeType - 1][0];
        c.shougou = individuals[codeType - 1][1];
        c.skana = individuals[codeType - 1][2];
        c.scode1 = "P000" + std::to_string(codeType);
        FiscalYear(c, Ymd(2024, 1, 1), Ymd(2024, 12, 31), 2024 - 2018);
        c.permittedOperators = fullOnly;
        s.entriesPerMonth = 12;
        add(std::move(s), false);
    }
    {  // A medical corporation with facilities of four business categories and a fund.
        TSampleDataSet s = Make(MedicalChart(), TCompanyChart::Medical);
        TSampleCompany& c = s.company;
        // dataType 3 makes Openings use the medical balancing account.
        c.dataType = 3;
        c.codeType = 1;
        c.entText = "医療法人青葉会";
        c.shougou = "医療法人社団青葉会";
        c.skana = "ｲﾘｮｳﾎｳｼﾞﾝｼｬﾀﾞﾝｱｵﾊﾞｶｲ";
        c.scode1 = "M0001";
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 20);
        c.siten = 1;
        c.bumon = 1;
        c.branches = {{"01", "青葉病院", 8}, {"02", "青葉クリニック", 4}, {"03", "介護老人保健施設あおば", 2},
                      {"04", "訪問看護ステーションあおば", 1}};
        c.branchGroups = {{"H", "01"}, {"H", "02"}};
        c.departments = {{"00", "共通"}, {"10", "内科"}, {"20", "外科"}};
        c.branchDepartments = {{"01", "00"}, {"01", "10"}, {"01", "20"}, {"02", "10"}};
        c.allocationPercent = {{"10", 600000}, {"20", 400000}};
        // This set carries two settings: this one and the one that add pushes for every set.
        c.settings.push_back({"法人概要", "基金", "文字", "有"});
        c.permittedOperators = fullOnly;
        s.entriesPerMonth = 30;
        add(std::move(s), true);
    }
    {  // A data set of an older data version.
        TSampleDataSet s = Make(CorporateChart(false), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "旧版データ";
        c.shougou = "旧版データ株式会社";
        c.scode1 = "C0889";
        FiscalYear(c, Ymd(2023, 4, 1), Ymd(2024, 3, 31), 8);
        c.verMajor = 8;
        c.verMinor1 = 9;
        c.verMinor2 = 9;
        c.permittedOperators = fullOnly;
        s.entriesPerMonth = 8;
        add(std::move(s), false);
    }
    {  // Names that need escaping or that only CP932 (not plain Shift_JIS) can hold.
        TSampleChart chart = CorporateChart(false);
        for (TSampleAccount& a : chart.accounts)
            if (a.usercode == "622")
                a.name = "雑費 & <その他> \"諸\" '経費'";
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
        s.entriesPerMonth = 10;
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
        s.entriesPerMonth = 10;
        add(std::move(s), false);
    }
    if (large) {  // 449 accounts, about 9,000 sub-accounts, about 1,000,000 journal lines.
        TSampleChart chart = CorporateChart(true);
        // The chart is grown before Make, so CompleteDataSet copies the grown accounts and
        // sub-accounts into the company.
        GrowChart(chart, 449, 9000);
        TSampleDataSet s = Make(std::move(chart), TCompanyChart::General);
        TSampleCompany& c = s.company;
        c.entText = "大規模データ";
        c.shougou = "大規模データ株式会社";
        c.scode1 = "C9000";
        FiscalYear(c, Ymd(2024, 4, 1), Ymd(2025, 3, 31), 30);
        c.siten = 1;
        c.bumon = 1;
        c.genkaUse = 1;
        c.branches = {{"001", "本社"}, {"002", "東日本支社"}, {"003", "西日本支社"}};
        c.departments = {{"00", "共通部門"}, {"10", "第一営業部"}, {"20", "第二営業部"}, {"30", "管理部"}};
        c.allocationPercent = {{"10", 400000}, {"20", 400000}, {"30", 200000}};
        c.permittedOperators = fullOnly;
        // At this size each adjustment rule is booked weight × 674 times, since 40449 / 60 = 674.
        s.entriesPerMonth = kLargeEntriesPerMonth;
        add(std::move(s), false);
    }
    return sets;
}

}  // namespace rendo
