/*
 * Builds the sample charts of accounts (corporate, individual by kind of business, and medical),
 * each as accounts and sub-accounts plus the posting rules, depreciation, closing, cash, funding
 * and founding settings its sample journal follows. Each chart function appends accounts through
 * AddAccounts in the order they should appear, then adds sub-accounts and fills the rule lists. It
 * ends with Number, which derives record numbers and layout lines from that finished order.
 * GrowChart enlarges a built chart and calls Number again. Rules and settings name accounts by
 * user code, while accounts and sub-accounts carry the internal code InternalCode derives from it.
 */
#include "SampleCharts.h"

#include <map>
#include <set>

namespace rendo {
namespace {

// One account as the tables below write it: user code, name, two group codes, direction (dac) and
// tax kind (zeikubun); AddAccounts derives the other group fields and the B/P side from the two
// groups.
struct TAccountSpec {
    const char* usercode;
    const char* name;
    const char* groupM1;
    const char* groupM2;
    int dac;
    int zeikubun;
};

// PartnerName pairs one of these 20 heads with one of the 10 tails below, so 200 distinct names
// exist before a round number is appended.
const char* const kNameHeads[] = {"青葉", "桜", "富士", "松風", "若葉", "北斗", "朝日", "大和", "光", "緑川",
                                  "東海", "白鷺", "瀬戸", "三河", "紀州", "常盤", "浪速", "信濃", "美濃", "出雲"};
const char* const kNameTails[] = {"商事", "工業", "物産", "製作所", "建設", "電機", "食品", "運輸", "興産", "産業"};

// The head cycles fastest (i % 20), the tail changes every 20 indices, and from index 200 on the
// round number plus one is appended. For i = 45 that is head 5, tail 2, round 0, and 45 % 3 == 0
// puts the legal-form word in front; for i = 1000 it is head 0, tail 0, suffix "6", with the legal
// form after the name. Distinct non-negative indices give distinct names.
std::string PartnerName(int i)
{
    const int heads = static_cast<int>(std::size(kNameHeads));
    const int tails = static_cast<int>(std::size(kNameTails));
    std::string name = std::string(kNameHeads[i % heads]) + kNameTails[(i / heads) % tails];
    const int round = i / (heads * tails);
    if (round > 0)
        name += std::to_string(round + 1);
    return (i % 3 == 0 ? "株式会社" + name : name + "株式会社");
}

// Pads with zeros on the left up to width characters; a wider number comes back whole, not cut:
// Code(7, 3) is "007", Code(1234, 3) is "1234".
std::string Code(int n, int width)
{
    std::string s = std::to_string(n);
    return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, '0') + s;
}

// Accounts are appended in list order, which Number later turns into record numbers. M3 and R1
// repeat the first group and R2 the second. The side is 'B' when the second group sorts before
// "4000" as a string (four-digit codes compare like numbers) or the first group is "9900": "3340"
// gives 'B', "4110" gives 'P', and the clearing account's 9900 group gives 'B'.
void AddAccounts(TSampleChart& chart, std::initializer_list<TAccountSpec> specs)
{
    for (const TAccountSpec& s : specs) {
        TSampleAccount a;
        a.usercode = s.usercode;
        a.kcode = InternalCode(s.usercode);
        a.name = s.name;
        a.groupM1 = s.groupM1;
        a.groupM2 = s.groupM2;
        a.groupM3 = s.groupM1;
        a.groupR1 = s.groupM1;
        a.groupR2 = s.groupM2;
        a.bspl = (std::string(s.groupM2) < "4000" || std::string(s.groupM1) == "9900") ? 'B' : 'P';
        a.dac = s.dac;
        a.zeikubun = s.zeikubun;
        chart.accounts.push_back(a);
    }
}

// Codes run "001", "002", ... in the order of the names; a second call for the same account would
// start again at "001".
void AddSubs(TSampleChart& chart, const std::string& usercode, const std::vector<std::string>& names)
{
    int n = 0;
    for (const std::string& name : names)
        chart.subAccounts.push_back({InternalCode(usercode), Code(++n, 3), name});
}

// Consecutive partner indices from first; each chart takes separate ranges (0 and 40 in the
// corporate chart, 60 medical, 100 individual, 1000 upward in GrowChart), so a chart's customers
// and suppliers carry different names.
std::vector<std::string> Partners(int first, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(PartnerName(first + i));
    return names;
}

//! Record numbers and layout lines, derived from the finished account list.
void Number(TSampleChart& chart)
{
    // Each distinct groupM2 gets a layout line number in order of first appearance, and a group
    // that shows up again later keeps that first number.
    std::map<std::string, int> lineOfGroup;
    // Counts accounts per groupM2, so subrec is an account's 1-based position within its group.
    std::map<std::string, int> orderInGroup;
    int mstrec = 0;
    for (TSampleAccount& a : chart.accounts) {
        // mstrec is the 1-based position in the whole list; ext1KS repeats it.
        a.mstrec = ++mstrec;
        a.subrec = ++orderInGroup[a.groupM2];
        auto [it, fresh] = lineOfGroup.emplace(a.groupM2, static_cast<int>(lineOfGroup.size()) + 1);
        (void)fresh;
        a.ext1A4 = it->second;
        a.ext1A3 = it->second;
        a.ext1KS = a.mstrec;
    }
}

}  // namespace

// The two percent bounds go where yen bounds otherwise sit. The tax flag starts at 0, so a taxed
// settlement sets taxOn afterwards, as the sales deduction does.
TPostingRule Settlement(std::string debit, std::string credit, int minPercent, int maxPercent, int weight,
                        std::string text)
{
    TPostingRule rule(std::move(debit), std::move(credit), minPercent, maxPercent, 0, weight, std::move(text));
    rule.settle = true;
    return rule;
}

// Takes the rule by value and returns it with an 8 percent rate; taxOn and everything else stay as
// given.
TPostingRule Reduced(TPostingRule rule)
{
    rule.taxRate = 8;
    return rule;
}

// std::stoi reads the code as a number, so "113" becomes "K00113" and "6300" becomes "K06300".
// Leading zeros are lost ("0113" maps like "113"), and a code not starting with digits makes stoi
// throw std::invalid_argument, so pool names such as "@expense" must not come here.
std::string InternalCode(const std::string& usercode)
{
    return "K" + Code(std::stoi(usercode), 5);
}

// Accounts come in three blocks so that, with manufacturing, the production-cost accounts sit
// between cost of sales and selling expenses and their groups keep the chart's order.
TSampleChart CorporateChart(bool manufacturing)
{
    TSampleChart chart;
    AddAccounts(chart, {
        {"111", "現金", "1100", "1110", 1, 0},
        {"112", "当座預金", "1100", "1110", 1, 0},
        {"113", "普通預金", "1100", "1110", 1, 0},
        {"114", "定期預金", "1100", "1110", 1, 0},
        {"121", "受取手形", "1100", "1150", 1, 0},
        {"122", "売掛金", "1100", "1150", 1, 0},
        {"123", "貸倒引当金", "1100", "1160", 2, 0},
        {"131", "商品", "1200", "1210", 1, 0},
        {"141", "前払費用", "1300", "1310", 1, 0},
        {"142", "仮払金", "1300", "1310", 1, 0},
        {"143", "仮払消費税", "1300", "1320", 1, 0},
        {"151", "建物", "1500", "1510", 1, 0},
        {"152", "車両運搬具", "1500", "1510", 1, 0},
        {"153", "工具器具備品", "1500", "1510", 1, 0},
        {"154", "減価償却累計額", "1500", "1520", 2, 0},
        {"161", "ソフトウェア", "1600", "1610", 1, 0},
        {"171", "投資有価証券", "1700", "1710", 1, 0},
        {"172", "差入保証金", "1700", "1710", 1, 0},
        {"181", "開業費", "1800", "1810", 1, 0},
        {"211", "支払手形", "2100", "2110", 3, 0},
        {"212", "買掛金", "2100", "2110", 3, 0},
        {"213", "割引手形", "2100", "2110", 3, 0},
        {"214", "裏書手形", "2100", "2110", 3, 0},
        {"215", "短期借入金", "2100", "2120", 3, 0},
        {"216", "未払金", "2100", "2130", 3, 0},
        {"217", "未払法人税等", "2100", "2130", 3, 0},
        {"218", "預り金", "2100", "2140", 3, 0},
        {"219", "仮受消費税", "2100", "2150", 3, 0},
        {"221", "長期借入金", "2200", "2210", 3, 0},
        {"231", "退職給付引当金", "2300", "2310", 3, 0},
        {"311", "資本金", "3100", "3110", 3, 0},
        {"321", "資本準備金", "3200", "3220", 3, 0},
        {"331", "利益準備金", "3300", "3290", 3, 0},
        {"332", "別途積立金", "3300", "3320", 3, 0},
        {"333", "繰越利益剰余金", "3300", "3340", 3, 0},
        {"411", "売上高", "4100", "4110", 3, 1},
        {"412", "売上値引高", "4100", "4120", 4, 1},
        {"511", "期首商品棚卸高", "5300", "5310", 1, 0},
        {"512", "仕入高", "5300", "5320", 1, 2},
        {"513", "期末商品棚卸高", "5300", "5330", 2, 0},
    });
    if (manufacturing)
        AddAccounts(chart, {
            {"521", "材料費", "5500", "5510", 1, 2},
            {"531", "賃金", "5600", "5610", 1, 0},
            {"541", "外注加工費", "5600", "5685", 1, 2},
            {"551", "電力費", "5700", "5710", 1, 2},
        });
    AddAccounts(chart, {
        {"611", "役員報酬", "6100", "6110", 1, 0},
        {"612", "給料手当", "6100", "6110", 1, 0},
        {"613", "法定福利費", "6100", "6110", 1, 0},
        {"614", "旅費交通費", "6100", "6110", 1, 2},
        {"615", "通信費", "6100", "6110", 1, 2},
        {"616", "消耗品費", "6100", "6110", 1, 2},
        {"617", "水道光熱費", "6100", "6110", 1, 2},
        {"618", "地代家賃", "6100", "6110", 1, 2},
        {"619", "減価償却費", "6100", "6110", 1, 0},
        {"620", "租税公課", "6100", "6110", 1, 0},
        {"621", "支払手数料", "6100", "6110", 1, 2},
        {"622", "雑費", "6100", "6110", 1, 2},
        {"623", "貸倒引当金繰入額", "6100", "6110", 1, 0},
        {"711", "受取利息", "7100", "7110", 3, 0},
        {"712", "雑収入", "7100", "7110", 3, 1},
        {"721", "支払利息", "7200", "7210", 1, 0},
        {"811", "固定資産売却益", "8100", "8110", 3, 0},
        {"812", "貸倒引当金戻入額", "8100", "8110", 3, 0},
        {"821", "固定資産除却損", "8200", "8210", 1, 0},
        {"831", "法人税、住民税及び事業税", "8300", "8310", 1, 0},
        {"991", "諸口", "9900", "9900", 1, 0},
    });
    // Three banks on the ordinary deposit, customers 0-5 on receivables and suppliers 40-44 on
    // payables; the first bank, "001", is where Founding puts the opening bank balance, since 113
    // is the last cash account.
    AddSubs(chart, "113", {"みずほ銀行", "三菱ＵＦＪ銀行", "地元信用金庫"});
    AddSubs(chart, "122", Partners(0, 6));
    AddSubs(chart, "212", Partners(40, 5));
    AddSubs(chart, "216", {"カード会社", "リース会社"});
    AddSubs(chart, "616", {"事務用品", "備品"});
    chart.blankAllowed = {"113", "616"};
    // Record numbers map to account names and the code is found by name, so each name here must
    // match an account of this chart exactly.
    chart.fixedAccounts = {{1, "現金"}, {2, "仮払消費税"}, {3, "仮受消費税"}, {4, "諸口"}, {5, "繰越利益剰余金"},
                           {14, "受取手形"}, {15, "割引手形"}, {16, "裏書手形"}};

    // Arguments are debit, credit, minimum and maximum yen, tax flag, weight and text, then an
    // optional category and withholding account. Weights are relative, so the credit sale at 30 is
    // meant to come thirty times as often as a weight-1 rule. The wage payment names "218" as its
    // withholding account, which keeps a tenth of the amount.
    chart.monthly = {
        {"122", "411", 30000, 900000, 1, 30, "売上"},
        {"111", "411", 1000, 50000, 1, 10, "現金売上"},
        Settlement("113", "122", 40, 100, 25, "売掛金回収"),
        Settlement("121", "122", 30, 100, 3, "手形受取"),
        Settlement("113", "121", 50, 100, 2, "手形期日入金"),
        {"113", "213", 50000, 300000, 0, 1, "手形割引"},
        Settlement("213", "121", 50, 100, 1, "割引手形決済"),
        Settlement("212", "214", 20, 60, 1, "手形裏書譲渡"),
        Settlement("214", "121", 50, 100, 1, "裏書手形決済"),
        {"512", "212", 20000, 600000, 2, 20, "仕入"},
        Settlement("212", "113", 40, 100, 18, "買掛金支払"),
        {"614", "111", 500, 30000, 2, 8, "交通費"},
        {"615", "113", 3000, 40000, 2, 3, "通信費"},
        {"616", "111", 300, 20000, 2, 6, "消耗品購入"},
        {"617", "113", 5000, 60000, 2, 3, "電気・ガス・水道"},
        {"618", "113", 100000, 300000, 2, 1, "家賃"},
        {"621", "216", 500, 15000, 2, 2, "振込手数料"},
        Settlement("216", "113", 50, 100, 3, "未払金支払"),
        {"622", "111", 200, 10000, 2, 2, "雑費"},
        Reduced({"622", "111", 1000, 5000, 2, 2, "新聞購読料"}),
        {"612", "113", 200000, 400000, 0, 4, "給与支給", 0, "218"},
        Settlement("218", "113", 80, 100, 1, "源泉所得税納付"),
        {"611", "113", 300000, 600000, 0, 1, "役員報酬"},
        {"613", "113", 30000, 90000, 0, 1, "社会保険料"},
        {"113", "111", 50000, 300000, 0, 2, "預入"},
        {"111", "113", 50000, 200000, 0, 2, "引出"},
        {"113", "712", 1000, 30000, 1, 1, "雑収入"},
        {"113", "711", 1, 500, 0, 1, "受取利息"},
        {"721", "113", 1000, 30000, 0, 1, "借入金利息"},
        Settlement("217", "113", 100, 100, 1, "法人税等納付"),
        Settlement("215", "113", 20, 50, 1, "短期借入金返済"),
        Settlement("221", "113", 1, 2, 1, "長期借入金返済"),
    };
    // A sales deduction takes back part of what a customer owes, with its share of the tax.
    TPostingRule deduction = Settlement("412", "122", 1, 3, 2, "売上値引");
    // Settlement leaves the tax flag at 0, so the deduction's tax on a sale is set here, after the
    // rule is built.
    deduction.taxOn = 1;
    // Position 2 is after the credit and cash sales, so the credit sale stays the first rule, the
    // one the year's last lines are made of.
    chart.monthly.insert(chart.monthly.begin() + 2, deduction);
    // Manufacturing rules go at the end, so the earlier rules, and above all the first, keep their
    // positions.
    if (manufacturing)
        chart.monthly.insert(chart.monthly.end(), {
                                                      {"521", "212", 10000, 300000, 2, 6, "材料仕入"},
                                                      {"531", "113", 150000, 300000, 0, 3, "工員賃金"},
                                                      {"541", "216", 20000, 200000, 2, 2, "外注加工"},
                                                      {"551", "113", 10000, 80000, 2, 2, "工場電力"},
                                                  });
    // Prepaid rent is written back before the new one is set aside.
    chart.adjustments = {
        Settlement("618", "141", 100, 100, 1, "前払家賃振戻"),
        {"141", "618", 10000, 100000, 0, 1, "前払家賃振替"},
        {"620", "216", 5000, 50000, 0, 1, "租税公課"},
    };
    // Expense 619 against accumulated 154 for the three fixed-asset accounts at 10 percent a year,
    // a quarter of it per adjustment period: a building of 20,000,000 yen gives 500,000 yen each
    // time.
    chart.depreciation = {{"619", "154", {"151", "152", "153"}, 10}};
    // Bad-debt allowance on the two receivable accounts; the medical chart leaves these codes
    // empty and books none of it.
    chart.closing.allowance = "123";
    chart.closing.allowanceExpense = "623";
    chart.closing.allowanceReversal = "812";
    chart.closing.receivables = {"121", "122"};
    // Stock is counted through opening stock, closing stock and purchases.
    chart.closing.stock = "131";
    chart.closing.openingStock = "511";
    chart.closing.closingStock = "513";
    chart.closing.purchases = "512";
    chart.closing.taxExpense = "831";
    chart.closing.taxPayable = "217";
    chart.cash = {"111", "112", "113"};  // the time deposit is not for paying bills
    // Short-term borrowing is what tops up a bank or cash account that runs low.
    chart.funding = "215";
    chart.fundingText = "短期借入";
    chart.retained = "333";
    // Each amount is drawn in whole hundreds of yen within its bounds, and capital stock is fixed
    // at 10,000,000. Long-term borrowing 221 is the first credit-side amount, so it is the one
    // raised when the bank would open below its minimum.
    chart.founding = {{"111", 300000, 800000},     {"112", 1000000, 3000000},   {"114", 2000000, 5000000},
                      {"131", 1000000, 3000000},   {"151", 10000000, 30000000}, {"152", 2000000, 4000000},
                      {"153", 1000000, 3000000},   {"161", 500000, 1500000},    {"171", 1000000, 3000000},
                      {"172", 1000000, 2000000},   {"221", 15000000, 30000000}, {"311", 10000000, 10000000},
                      {"321", 0, 5000000}};
    // Numbering runs last, on the finished list, so the manufacturing accounts share in the record
    // and line numbers.
    Number(chart);
    return chart;
}

// Any code type other than 2, 3 or 4 gets the general-business set. Every variant uses 411, 611
// and 612, and all but real estate use 511, for different accounts, so the rules below can name
// them uniformly.
TSampleChart IndividualChart(int codeType)
{
    TSampleChart chart;
    AddAccounts(chart, {
        {"111", "現金", "1100", "1110", 1, 0},
        {"113", "普通預金", "1100", "1110", 1, 0},
        {"122", "売掛金", "1100", "1150", 1, 0},
        {"143", "仮払消費税", "1300", "1320", 1, 0},
        {"151", "建物", "1500", "1510", 1, 0},
        {"154", "減価償却累計額", "1500", "1520", 2, 0},
        {"191", "事業主貸", "1900", "1890", 1, 0},
        {"212", "買掛金", "2100", "2110", 3, 0},
        {"216", "未払金", "2100", "2130", 3, 0},
        {"219", "仮受消費税", "2100", "2150", 3, 0},
        {"291", "事業主借", "2900", "2890", 3, 0},
        {"311", "元入金", "3100", "3110", 3, 0},
    });
    // The revenue and cost accounts of each kind of business.
    switch (codeType) {
        // Real estate has no purchase account 511, which is why the purchase rules below are left
        // out for it.
        case 2:
            AddAccounts(chart, {{"411", "賃貸料", "4100", "4110", 3, 1},
                                {"412", "礼金・権利金", "4100", "4110", 3, 1},
                                {"611", "修繕費", "6100", "6110", 1, 2},
                                {"612", "管理費", "6100", "6110", 1, 2}});
            break;
        // The clinic's insurance fees (411) carry no tax kind, while its self-pay fees (412) do.
        case 3:
            AddAccounts(chart, {{"411", "社会保険診療報酬", "4100", "4110", 3, 0},
                                {"412", "自由診療収入", "4100", "4110", 3, 1},
                                {"511", "医薬品仕入", "5300", "5320", 1, 2},
                                {"611", "給料賃金", "6100", "6110", 1, 0},
                                {"612", "医療消耗品費", "6100", "6110", 1, 2}});
            break;
        // Agriculture has two cost accounts, 511 and 512, both taxed as purchases.
        case 4:
            AddAccounts(chart, {{"411", "販売金額", "4100", "4110", 3, 1},
                                {"511", "種苗費", "5300", "5320", 1, 2},
                                {"512", "肥料費", "5300", "5320", 1, 2},
                                {"611", "農具費", "6100", "6110", 1, 2},
                                {"612", "動力光熱費", "6100", "6110", 1, 2}});
            break;
        default:
            AddAccounts(chart, {{"411", "売上", "4100", "4110", 3, 1},
                                {"511", "仕入", "5300", "5320", 1, 2},
                                {"611", "給料賃金", "6100", "6110", 1, 0},
                                {"612", "消耗品費", "6100", "6110", 1, 2}});
            break;
    }
    // The common expenses follow the varying block, so 620-625 sit after whichever 611 and 612
    // were added.
    AddAccounts(chart, {
        {"620", "租税公課", "6100", "6110", 1, 0},
        {"621", "水道光熱費", "6100", "6110", 1, 2},
        {"622", "旅費交通費", "6100", "6110", 1, 2},
        {"623", "通信費", "6100", "6110", 1, 2},
        {"624", "減価償却費", "6100", "6110", 1, 0},
        {"625", "雑費", "6100", "6110", 1, 2},
    });
    // Two banks on the ordinary deposit and three customers from partner 100 on.
    AddSubs(chart, "113", {"ゆうちょ銀行", "地方銀行"});
    AddSubs(chart, "122", Partners(100, 3));
    chart.blankAllowed = {"113"};
    // Records 6 to 8 hold the owner's drawings, contributions and capital, which the corporate
    // chart does not have.
    chart.fixedAccounts = {{1, "現金"}, {2, "仮払消費税"}, {3, "仮受消費税"}, {6, "事業主貸"}, {7, "事業主借"},
                           {8, "元入金"}};
    // The sale is untaxed for the clinic (code type 3), matching its 411 with no tax kind. The 611
    // expense is untaxed for code types 1 and 3, where 611 is wages, and taxed as a purchase
    // otherwise.
    chart.monthly = {
        {"122", "411", 20000, 400000, codeType == 3 ? 0 : 1, 10, "売上"},
        Settlement("113", "122", 40, 100, 8, "入金"),
        {"611", "113", 5000, 150000, codeType == 3 || codeType == 1 ? 0 : 2, 4, "経費"},
        {"612", "111", 1000, 50000, 2, 4, "経費"},
        {"621", "113", 3000, 30000, 2, 2, "光熱費"},
        {"622", "111", 500, 20000, 2, 2, "交通費"},
        {"623", "113", 2000, 15000, 2, 1, "電話代"},
        {"625", "111", 300, 8000, 2, 1, "雑費"},
        {"191", "113", 50000, 200000, 0, 2, "生活費"},
        {"113", "291", 10000, 100000, 0, 1, "資金補充"},
    };
    // Farm produce is food: sold at the reduced rate.
    if (codeType == 4)
        chart.monthly.front() = Reduced(chart.monthly.front());
    // Real estate has no 511, so neither the purchase nor the payment of what it leaves unpaid is
    // added.
    if (codeType != 2) {
        chart.monthly.push_back({"511", "216", 5000, 200000, 2, 5, "仕入"});
        chart.monthly.push_back(Settlement("216", "113", 40, 100, 4, "未払金支払"));
    }
    // Only the building is depreciated, at 5 percent a year, into 624 and 154.
    chart.depreciation = {{"624", "154", {"151"}, 5}};
    chart.cash = {"111", "113"};
    // The owner's contributions top up a bank that runs low.
    chart.funding = "291";
    chart.fundingText = "事業主より資金補充";
    // Capital 311 receives the year's profit, and the two owner accounts are closed into it.
    chart.retained = "311";
    chart.ownerDrawings = "191";
    chart.ownerContributions = "291";
    // A landlord's building opens at 20,000,000-40,000,000 yen instead of 3,000,000-8,000,000.
    // Capital 311 is the first credit-side amount here.
    const bool landlord = codeType == 2;
    chart.founding = {{"111", 100000, 300000},
                      {"151", landlord ? 20000000 : 3000000, landlord ? 40000000 : 8000000},
                      {"311", 5000000, 10000000}};
    Number(chart);
    return chart;
}

// Each account's two group codes are equal and differ from every other account's, so each account
// is a layout line of its own and every subrec is 1.
TSampleChart MedicalChart()
{
    TSampleChart chart;
    AddAccounts(chart, {
        {"101", "現金", "1010", "1010", 1, 0},
        {"102", "預金", "1020", "1020", 1, 0},
        {"111", "医業未収金", "1110", "1110", 1, 0},
        {"121", "医薬品", "1210", "1210", 1, 0},
        {"131", "前払費用", "1310", "1310", 1, 0},
        {"132", "仮払消費税", "1320", "1320", 1, 0},
        {"151", "建物", "1510", "1510", 1, 0},
        {"152", "医療用器械備品", "1520", "1520", 1, 0},
        {"153", "減価償却累計額", "1530", "1530", 2, 0},
        {"161", "ソフトウェア", "1610", "1610", 1, 0},
        {"171", "差入保証金", "1710", "1710", 1, 0},
        {"211", "買掛金", "2110", "2110", 3, 0},
        {"212", "未払金", "2120", "2120", 3, 0},
        {"213", "預り金", "2130", "2130", 3, 0},
        {"214", "仮受消費税", "2140", "2140", 3, 0},
        {"215", "賞与引当金", "2150", "2150", 3, 0},
        {"216", "未払法人税等", "2160", "2160", 3, 0},
        {"221", "長期借入金", "2210", "2210", 3, 0},
        {"311", "資本金", "3110", "3110", 3, 0},
        {"321", "資本剰余金", "3210", "3210", 3, 0},
        {"341", "積立金", "3410", "3410", 3, 0},
        {"411", "病院入院診療収益", "4110", "4110", 3, 0},
        {"412", "病院外来診療収益", "4150", "4150", 3, 0},
        {"421", "診療所入院診療収益", "4210", "4210", 3, 0},
        {"422", "診療所外来診療収益", "4250", "4250", 3, 0},
        {"431", "介護老健施設入所収益", "4310", "4310", 3, 0},
        {"432", "介護老健施設通所収益", "4350", "4350", 3, 0},
        {"441", "訪問看護収益", "4410", "4410", 3, 1},
        {"511", "医薬品費", "5110", "5110", 1, 2},
        {"521", "給料", "5210", "5210", 1, 0},
        {"522", "賞与", "5220", "5220", 1, 0},
        {"523", "賞与引当金繰入額", "5230", "5230", 1, 0},
        {"524", "退職給付費用", "5240", "5240", 1, 0},
        {"531", "委託費", "5310", "5310", 1, 2},
        {"541", "減価償却費", "5410", "5410", 1, 0},
        {"542", "地代家賃", "5420", "5420", 1, 2},
        {"551", "研修費", "5510", "5510", 1, 2},
        {"561", "水道光熱費", "5610", "5610", 1, 2},
        {"562", "通信費", "5620", "5620", 1, 2},
        {"563", "消耗品費", "5630", "5630", 1, 2},
        {"671", "控除対象外消費税等", "6710", "6710", 1, 0},
        {"681", "本部費配賦額", "6810", "6810", 1, 0},
        {"711", "受取利息", "7110", "7110", 3, 0},
        {"721", "支払利息", "7210", "7210", 1, 0},
        {"811", "臨時収益", "8110", "8110", 3, 0},
        {"821", "臨時費用", "8210", "8210", 1, 0},
        {"911", "法人税等", "9110", "9110", 1, 0},
        {"931", "前期繰越利益", "9310", "9310", 3, 0},
    });
    // The first sub-account "001" of 102, the last cash account, is where Founding puts the
    // opening bank balance.
    AddSubs(chart, "102", {"医療信用組合", "地方銀行"});
    AddSubs(chart, "111", {"社会保険診療報酬支払基金", "国民健康保険団体連合会", "患者負担分"});
    AddSubs(chart, "211", Partners(60, 3));
    chart.blankAllowed = {"102"};
    chart.fixedAccounts = {{1, "現金"},  {2, "仮払消費税"},       {3, "仮受消費税"},   {9, "給料"},
                           {10, "賞与"}, {11, "賞与引当金繰入額"}, {12, "退職給付費用"}, {13, "前期繰越利益"}};
    // The eighth argument is the business category: 8, 4, 2 and 1 match the category bits of the
    // hospital, clinic, care facility and nursing station branches of the medical data set, while
    // the settlements keep 0 and apply to any facility.
    chart.monthly = {
        {"111", "411", 500000, 3000000, 0, 6, "入院診療報酬", 8},
        {"111", "412", 100000, 1500000, 0, 8, "外来診療報酬", 8},
        {"111", "421", 100000, 800000, 0, 3, "入院診療報酬", 4},
        {"111", "422", 50000, 600000, 0, 6, "外来診療報酬", 4},
        {"111", "431", 200000, 1200000, 0, 4, "入所サービス費", 2},
        {"111", "432", 50000, 400000, 0, 3, "通所サービス費", 2},
        {"102", "441", 30000, 300000, 1, 3, "訪問看護", 1},
        Settlement("102", "111", 40, 100, 20, "診療報酬入金"),
        {"511", "211", 50000, 800000, 2, 8, "医薬品購入"},
        Settlement("211", "102", 40, 100, 7, "買掛金支払"),
        {"521", "102", 300000, 900000, 0, 6, "給与支給", 0, "213"},
        Settlement("213", "102", 80, 100, 1, "預り金納付"),
        Settlement("215", "102", 30, 60, 1, "賞与支給"),
        {"531", "212", 30000, 300000, 2, 2, "給食委託"},
        Settlement("212", "102", 50, 100, 2, "未払金支払"),
        {"542", "102", 100000, 400000, 2, 1, "家賃"},
        {"561", "102", 20000, 200000, 2, 2, "光熱費"},
        {"562", "102", 5000, 50000, 2, 1, "通信費"},
        {"563", "101", 1000, 50000, 2, 3, "消耗品"},
        {"551", "101", 5000, 60000, 2, 1, "研修参加費"},
        {"101", "102", 100000, 300000, 0, 1, "引出"},
        {"721", "102", 10000, 80000, 0, 1, "借入金利息"},
        Settlement("216", "102", 100, 100, 1, "法人税等納付"),
        Settlement("221", "102", 1, 2, 1, "長期借入金返済"),
    };
    chart.adjustments = {
        {"523", "215", 100000, 600000, 0, 1, "賞与引当金繰入"},
    };
    // Building and medical equipment at 8 percent a year into 541 and 153.
    chart.depreciation = {{"541", "153", {"151", "152"}, 8}};
    // Only tax is closed: the allowance and stock codes stay empty, so none of those entries are
    // booked.
    chart.closing.taxExpense = "911";
    chart.closing.taxPayable = "216";
    chart.cash = {"101", "102"};
    // Long-term borrowing tops up a bank that runs low. As the first credit-side founding amount,
    // it is also the one raised when the opening bank balance would fall short.
    chart.funding = "221";
    chart.fundingText = "長期借入";
    chart.retained = "341";
    chart.founding = {{"101", 300000, 1000000},     {"121", 1000000, 3000000},   {"151", 50000000, 80000000},
                      {"152", 20000000, 40000000}, {"161", 1000000, 3000000},   {"171", 2000000, 5000000},
                      {"221", 40000000, 60000000}, {"311", 20000000, 30000000}};
    Number(chart);
    return chart;
}

// Sub-accounts come first, then accounts, so the account loop knows how many sub-accounts are
// still missing.
void GrowChart(TSampleChart& chart, int accountCount, int subAccountCount)
{
    // User codes already taken, which the new accounts skip.
    std::set<std::string> used;
    for (const TSampleAccount& a : chart.accounts)
        used.insert(a.usercode);
    int existingSubs = static_cast<int>(chart.subAccounts.size());

    // Receivables and payables carry most sub-accounts in a large company: one per partner.
    const int partnerSubs = (subAccountCount - existingSubs) * 7 / 10;
    // Seventy percent of the shortfall, rounded down, goes to partners: a manufacturing corporate
    // chart has 18 sub-accounts, so growing to 9,000 adds (9,000 - 18) * 7 / 10 = 6,287. Partner
    // indices start at 1000, above every range the charts use.
    int partner = 1000;
    std::vector<TSampleSubAccount> added;
    // Three of every five go to receivables 122 and two to payables 212. Their codes run "01000"
    // upward, five digits wide, so they never equal the chart's three-digit codes.
    for (int i = 0; i < partnerSubs; ++i) {
        const bool customer = i % 5 < 3;
        const std::string kcode = InternalCode(customer ? "122" : "212");
        added.push_back({kcode, Code(1000 + i, 5), PartnerName(partner++)});
    }
    chart.subAccounts.insert(chart.subAccounts.end(), added.begin(), added.end());

    // Further expense accounts, each with a few sub-accounts (by purpose or section).
    std::vector<std::string> expensePool;
    // For the same chart, 65 accounts exist, so 449 means 384 new accounts, and 9,000 - 6,305 =
    // 2,695 sub-accounts remain to spread over them.
    const int toAdd = accountCount - static_cast<int>(chart.accounts.size());
    int remainingSubs = subAccountCount - static_cast<int>(chart.subAccounts.size());
    // New user codes count up from 6300, skipping any in use.
    int number = 6300;
    for (int i = 0; i < toAdd; ++i) {
        std::string usercode;
        do
            usercode = std::to_string(number++);
        while (used.count(usercode));
        used.insert(usercode);
        TSampleAccount a;
        a.usercode = usercode;
        a.kcode = InternalCode(usercode);
        a.name = "販売管理費" + Code(i + 1, 3);
        a.groupM1 = "6100";
        a.groupM2 = "6110";
        a.groupM3 = "6100";
        a.groupR1 = "6100";
        a.groupR2 = "6110";
        a.bspl = 'P';
        a.dac = 1;
        a.zeikubun = 2;
        chart.accounts.push_back(a);
        expensePool.push_back(usercode);
        // Each account takes what remains divided by the accounts still to add, so the remainder
        // falls to the last ones and the total lands on the target. 2,695 / 384 gives 7 for the
        // first accounts, and the last seven get 8 (377 * 7 + 7 * 8 = 2,695).
        const int subs = std::min(remainingSubs, std::max(0, remainingSubs / std::max(1, toAdd - i)));
        for (int s = 0; s < subs; ++s)
            chart.subAccounts.push_back({a.kcode, Code(s + 1, 3), "区分" + Code(s + 1, 3)});
        remainingSubs -= subs;
    }
    // The pool lets the two rules below draw their debit account at random from all the new
    // accounts.
    chart.pools.push_back({"@expense", expensePool});
    // At weight 60 this outweighs every other monthly rule of the corporate chart, whose heaviest
    // is the credit sale at 30.
    chart.monthly.push_back({"@expense", "113", 1000, 30000, 2, 60, "諸経費"});
    chart.monthly.push_back({"@expense", "216", 1000, 30000, 2, 30, "諸経費"});
    // Renumbering gives the appended accounts their record numbers; the earlier accounts keep
    // theirs, since their order is unchanged.
    Number(chart);
}

}  // namespace rendo
