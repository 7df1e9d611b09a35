#include "BooksCheck.h"

#include <tuple>

#include <gtest/gtest.h>

#include "TotalGroupRanges.h"

namespace rendo {
namespace {

// A small chart: cash and a customer's receivable on the debit side, capital, retained earnings
// and sales on the credit side. Each account row carries its closing balance and the movements of
// period 2, in its own direction.
class BooksCheckTest : public ::testing::Test {
protected:
    BooksCheckTest() {
        Account("111", "現金", 1, "B", "1110", 300);
        TBALANCE& receivable = Account("122", "売掛金", 1, "B", "1130", 200);
        receivable.HOJCNT = 1;
        receivable.HOJLIST.push_back(Sub("001", "青葉商事", 200));
        Account("311", "資本金", 3, "B", "3110", 400);
        TBALANCE& retained = Account("333", "繰越利益剰余金", 3, "B", kRetainedEarningsGroup, 999);
        retained.KAISIZAN = Yen(0);  // nothing booked on it: the calculation's figure is not looked at
        Account("411", "売上高", 3, "P", "4110", 100);
        // Period 2: sales of 100 paid in cash.
        Row("111").KAR[2] = Yen(100);
        Row("411").KAS[2] = Yen(100);
    }

    static Money Yen(int64_t yen) { return Money::FromUnits(yen); }
    static THOJOUTIWAKE Sub(const std::string& code, const std::string& name, int64_t yen) {
        THOJOUTIWAKE sub;
        sub.HCODE = code;
        sub.HNAME = name;
        sub.CLOSEBAL = Yen(yen);
        return sub;
    }
    TBALANCE& Account(const std::string& code, const std::string& name, int taishaku, const std::string& bspl,
                      const std::string& group, int64_t closing) {
        TBALANCE& row = balances.emplace_back();
        row.KMKREC.KCODE = "0" + code;
        row.KMKREC.USERCODE = code;
        row.KMKREC.KNAME = name;
        row.KMKREC.TAISHAKU = taishaku;
        row.KMKREC.BSPL = bspl;
        row.KMKREC.GROUPM2 = group;
        row.CLOSEBAL = Yen(closing);
        sortKeys.push_back({code, static_cast<int32_t>(balances.size() - 1)});
        return row;
    }
    TBALANCE& Row(const std::string& code) {
        for (TBALANCE& row : balances)
            if (row.KMKREC.USERCODE == code) return row;
        throw std::logic_error(code);
    }
    std::vector<std::string> Findings(TPeriodRange range = TPeriodRange(0, 15, 15)) {
        std::vector<std::string> out;
        for (const TBooksFinding& f : CheckBooks(balances, sortKeys, range).findings)
            out.push_back((f.level == TBooksFinding::Level::Error ? "E " : "W ") + FindingText(f));
        return out;
    }

    TBalanceTable balances;
    TSortTable sortKeys;
};

TEST_F(BooksCheckTest, SoundBooksAreClean) {
    EXPECT_EQ(Findings(), std::vector<std::string>{});
    EXPECT_EQ(CheckBooks(balances, sortKeys, TPeriodRange(0, 15, 15)).ExitNumber(), 0);
}

TEST_F(BooksCheckTest, EveryFaultIsFoundAtOnceWithWhereItIs) {
    Row("111").KMKREC.KNAME = "　 ";
    Row("122").HOJLIST[0].HNAME = "";
    Row("311").KMKREC.KNAME = "";
    Row("411").KAS[5] = Yen(70);  // a credit without its debit in period 5 (panel cell 4)
    Row("111").CLOSEBAL = Yen(-20);  // the receivable makes up for it: the sheet still balances
    Row("122").CLOSEBAL = Yen(520);
    Row("122").HOJLIST[0].CLOSEBAL = Yen(-5);
    EXPECT_EQ(Findings(), (std::vector<std::string>{
                              "E account 111 has no name",
                              "E sub-account 122-001 of 122 売掛金 has no name",
                              "E account 311 has no name",
                              "E period 5 (panel cell 4): debits 0 but credits 70, difference -70",
                              "W account 111: balance -20 below zero",
                              "W sub-account 122-001 of 122 売掛金: balance -5 below zero",
                          }));
    EXPECT_EQ(CheckBooks(balances, sortKeys, TPeriodRange(0, 15, 15)).ExitNumber(), 2);
}

// The names the export refuses for a control character are errors, all at once; the report never
// sends such a character to the terminal.
TEST_F(BooksCheckTest, NamesWithAControlCharacterAreErrorsShownEscaped) {
    Row("111").KMKREC.KNAME = "現\x1B[2J金";
    Row("122").HOJLIST[0].HNAME = "青葉\t商事";
    EXPECT_EQ(Findings(), (std::vector<std::string>{
                              "E account 111 現\x1B[2J金: its name holds a control character, which the file cannot carry",
                              "E sub-account 122-001 青葉\t商事 of 122 売掛金: its name holds a control character, which "
                              "the file cannot carry",
                          }));
    EXPECT_EQ(BooksCheckReport(CheckBooks(balances, sortKeys, TPeriodRange(0, 15, 15))),
              "error: account 111 現\\x1B[2J金: its name holds a control character, which the file cannot carry\n"
              "error: sub-account 122-001 青葉\\x09商事 of 122 売掛金: its name holds a control character, which the "
              "file cannot carry\n"
              "2 errors, 0 warnings\n");
}

TEST_F(BooksCheckTest, TheSheetIsJudgedWithWhatWasBookedOnRetainedEarnings) {
    // 50 booked on retained earnings that the assets do not carry: the sheet is 50 short.
    Row("333").KAISIZAN = Yen(50);
    EXPECT_EQ(Findings(), (std::vector<std::string>{"E balance sheet at the end of period 16: assets 500 but liabilities "
                                                    "and net assets 450 with the profit 100, difference -50"}));
    // ... unless the assets have it too.
    Row("111").CLOSEBAL = Yen(350);
    EXPECT_EQ(Findings(), std::vector<std::string>{});
}

TEST_F(BooksCheckTest, OnlyThePeriodsOfTheRangeAreChecked) {
    Row("411").KAS[5] = Yen(70);
    EXPECT_EQ(Findings(TPeriodRange(0, 2, 15)), std::vector<std::string>{});  // periods 1-3
    EXPECT_EQ(Findings(TPeriodRange(0, 4, 15)).size(), 1u);                 // periods 1-5
}

TEST_F(BooksCheckTest, WarningsAloneGiveOne) {
    Row("111").CLOSEBAL = Yen(-100);
    Row("311").CLOSEBAL = Yen(0);
    const TBooksCheck check = CheckBooks(balances, sortKeys, TPeriodRange(0, 15, 15));
    EXPECT_EQ(check.ExitNumber(), 1) << BooksCheckReport(check);
    EXPECT_EQ(BooksCheckReport(check), "warning: account 111 現金: balance -100 below zero\n0 errors, 1 warnings\n");
}

// What a window needs to point at the row and say it in Japanese: the codes and names, the amounts,
// the period; the Japanese text of every kind.
TEST_F(BooksCheckTest, FindingsKeepWhatTheyAreAboutAndSayItInJapanese) {
    Row("111").KMKREC.KNAME = "";
    Row("122").HOJLIST[0].HNAME = "青葉\x1B商事";
    Row("411").KAS[5] = Yen(70);
    Row("333").KAISIZAN = Yen(-2369905);
    Row("333").CLOSEBAL = Yen(-2369905);
    Row("111").CLOSEBAL = Yen(2370325);
    Row("122").HOJLIST[0].CLOSEBAL = Yen(-1500);
    TBooksCheck check = CheckBooks(balances, sortKeys, TPeriodRange(0, 15, 15));
    TPriorYear prior;
    prior.onRecord = true;
    prior.accounts = {{"111", Yen(-1)}, {"122", Yen(19)}, {"411", Yen(1001)}};
    CompareWithPriorYear(check, {{"111", "", 1, "B", Yen(2370325), {}}, {"122", "売掛金", 1, "B", Yen(200), {}},
                                 {"411", "売上高", 3, "P", Yen(100), {}}},
                         prior, 10);
    std::vector<std::string> ja;
    for (const TBooksFinding& f : check.findings) ja.push_back(FindingTextJa(f));
    EXPECT_EQ(ja, (std::vector<std::string>{
                      "勘定科目 111: 科目名がありません",
                      "補助科目 122-001 青葉\\x1B商事（122 売掛金）: 補助科目名に制御文字があり、中間ファイルに書き出せません",
                      "第5期間: 借方合計 0円と貸方合計 70円が一致しません（差額 △70円）",
                      "第16期間末の貸借対照表: 資産 2,370,525円と負債・純資産 △2,369,505円＋当期利益 100円が一致しません（差額 "
                      "4,739,930円）",
                      "補助科目 122-001 青葉\\x1B商事（122 売掛金）: 残高が △1,500円とマイナスです",
                      "勘定科目 333 繰越利益剰余金: 貸方の科目ですが、残高 △2,369,905円が借方にあります",
                      "勘定科目 111: 残高 2,370,325円が前期同期 △1円から符号が変わりました",
                      "勘定科目 122 売掛金: 残高 200円が前期同期 19円の10倍を超えています",
                      "勘定科目 411 売上高: 残高 100円が前期同期 1,001円の10分の1未満です",
                  }));
    // The row each is about, and the figures of the sums.
    const TBooksFinding& sub = check.findings[1];
    EXPECT_EQ(std::make_tuple(sub.account, sub.accountName, sub.sub, sub.subName), std::make_tuple("122", "売掛金", "001", "青葉\x1B商事"));
    const TBooksFinding& period = check.findings[2];
    EXPECT_EQ(std::make_tuple(period.kind, period.period, period.debits, period.credits, period.amount),
              std::make_tuple(TBooksFinding::Kind::PeriodUnbalanced, 5, Yen(0), Yen(70), Yen(-70)));
    EXPECT_TRUE(period.account.empty());
    const TBooksFinding& grew = check.findings[7];
    EXPECT_EQ(std::make_tuple(grew.account, grew.amount, grew.prior, grew.factor), std::make_tuple("122", Yen(200), Yen(19), 10));
}

// Against last year: a sign change or a change by more than the factor, either way, is a warning
// that names both figures and the factor; zeros on either side, accounts new this year and a year
// not on record say nothing.
TEST(PriorYearCheckTest, SignChangesAndLargeChangesAreWarnings) {
    auto figure = [](const std::string& code, int64_t yen) {
        return TAccountFigure{code, "科目" + code, 1, "B", Money::FromUnits(yen), {}};
    };
    const std::vector<TAccountFigure> figures = {figure("1", -5),  figure("2", 1001), figure("3", 1000),
                                                 figure("4", 9),   figure("5", 10),   figure("6", 0),
                                                 figure("7", 500), figure("8", -2000000000000)};
    TPriorYear prior;
    prior.onRecord = true;
    for (const auto& [code, yen] : std::vector<std::pair<std::string, int64_t>>{
             {"1", 3}, {"2", 100}, {"3", 100}, {"4", 100}, {"5", 100}, {"6", 100}, {"8", -1}})
        prior.accounts[code] = Money::FromUnits(yen);
    TBooksCheck check;
    CompareWithPriorYear(check, figures, prior, 10);
    std::vector<std::string> texts;
    for (const TBooksFinding& f : check.findings) {
        EXPECT_EQ(f.level, TBooksFinding::Level::Warning);
        texts.push_back(FindingText(f));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "account 1 科目1: -5 against 3 at the same period end last year, the sign changed",
                         "account 2 科目2: 1001 against 100 at the same period end last year, more than 10 times as much",
                         "account 4 科目4: 9 against 100 at the same period end last year, less than 1/10 of it",
                         "account 8 科目8: -2000000000000 against -1 at the same period end last year, more than 10 "
                         "times as much",
                     }));
    EXPECT_EQ(check.ExitNumber(), 1);

    TBooksCheck factorTwo;
    CompareWithPriorYear(factorTwo, {figure("3", 201), figure("4", 200)}, prior, 2);
    ASSERT_EQ(factorTwo.findings.size(), 1u);
    EXPECT_EQ(FindingText(factorTwo.findings[0]), "account 3 科目3: 201 against 100 at the same period end last year, more than 2 times as much");

    TBooksCheck firstYear;
    CompareWithPriorYear(firstYear, figures, TPriorYear{}, 10);
    EXPECT_TRUE(firstYear.findings.empty());
}

}  // namespace
}  // namespace rendo
