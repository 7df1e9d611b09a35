// The engine's figures against the books: every account's and sub-account's range figures equal
// what this test computes on its own from the journal lines and the opening balances.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "EngineDbFixture.h"

namespace rendo::test {
namespace {

struct TFigures {
    Money open, debit, credit, close;
};

struct TBookBalances {
    std::map<std::pair<std::string, std::string>, TFigures> subs;  // (KCODE, HCODE)
    std::map<std::string, TFigures> accounts;
    std::map<std::string, int> direction;
    std::map<std::string, bool> hasSubAccounts;
    std::map<std::string, std::string> group;  // GROUPM2
    std::map<std::string, std::string> bspl;
};

Money Net(int dir, Money debit, Money credit) { return dir == 1 || dir == 4 ? debit - credit : credit - debit; }

// The journal's own figures for periods s..e: opening balances plus the lines of the entries
// that are not deleted, with the tax of each line moved to the tax accounts when tax is excluded.
// Nothing of the trial-balance procedures or of their totals table is read.
TBookBalances FromTheBooks(TFbDatabase& db, int taxMode, int s, int e) {
    TFbTransaction tr(db, {"concurrency", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    TBookBalances books;
    q.SetSQL("SELECT KCODE, DAC, GROUPM2, BSPL, (SELECT COUNT(*) FROM HOJYOMST H WHERE H.KCODE = K.KCODE) AS SUBS "
             "FROM KAMOKUMST K WHERE USE = 1 AND GROUPM1 <> '9900'");
    for (q.Open(); !q.Eof(); q.Next()) {
        const std::string kcode = q.FieldByName("KCODE").AsString();
        books.direction[kcode] = q.FieldByName("DAC").AsInteger();
        books.hasSubAccounts[kcode] = q.FieldByName("SUBS").AsInteger() > 0;
        books.group[kcode] = q.FieldByName("GROUPM2").AsString();
        books.bspl[kcode] = q.FieldByName("BSPL").AsString();
    }
    q.Close();

    q.SetSQL(R"(
SELECT X.KCODE, X.HCODE, SUM(X.OPENING) AS OPENING, SUM(X.DR_BEFORE) AS DR_BEFORE,
       SUM(X.CR_BEFORE) AS CR_BEFORE, SUM(X.DR_RANGE) AS DR_RANGE, SUM(X.CR_RANGE) AS CR_RANGE
  FROM (
    SELECT O.KCODE, O.HCODE, CAST(O.KAISIZAN AS NUMERIC(18,4)) AS OPENING,
           CAST(0 AS NUMERIC(18,4)) AS DR_BEFORE, CAST(0 AS NUMERIC(18,4)) AS CR_BEFORE,
           CAST(0 AS NUMERIC(18,4)) AS DR_RANGE, CAST(0 AS NUMERIC(18,4)) AS CR_RANGE
      FROM KAISIZAN O
    UNION ALL
    SELECT M.KCODE, M.HCODE, 0,
           IIF(M.TAISHAKU = 1 AND S.PERIOD < :S, M.KINGAKU - IIF(:TAX = 1, M.ZEIGAKU, 0), 0),
           IIF(M.TAISHAKU = 2 AND S.PERIOD < :S, M.KINGAKU - IIF(:TAX = 1, M.ZEIGAKU, 0), 0),
           IIF(M.TAISHAKU = 1 AND S.PERIOD >= :S, M.KINGAKU - IIF(:TAX = 1, M.ZEIGAKU, 0), 0),
           IIF(M.TAISHAKU = 2 AND S.PERIOD >= :S, M.KINGAKU - IIF(:TAX = 1, M.ZEIGAKU, 0), 0)
      FROM SIWAKE_MEISAI M JOIN SIWAKE S ON S.SEQNO = M.SEQNO
     WHERE S.DELFLG = 0 AND S.PERIOD <= :E
    UNION ALL
    SELECT A.KCODE, ' ', 0,
           IIF(M.TAISHAKU = 1 AND S.PERIOD < :S, M.ZEIGAKU, 0),
           IIF(M.TAISHAKU = 2 AND S.PERIOD < :S, M.ZEIGAKU, 0),
           IIF(M.TAISHAKU = 1 AND S.PERIOD >= :S, M.ZEIGAKU, 0),
           IIF(M.TAISHAKU = 2 AND S.PERIOD >= :S, M.ZEIGAKU, 0)
      FROM SIWAKE_MEISAI M JOIN SIWAKE S ON S.SEQNO = M.SEQNO
      JOIN ACCDEF2 A ON A.KNAME = IIF(M.ZEIKUBUN = 1, :RECEIVED, :PAID)
     WHERE :TAX = 1 AND M.ZEIKUBUN > 0 AND S.DELFLG = 0 AND S.PERIOD <= :E
  ) X
 GROUP BY X.KCODE, X.HCODE)");
    q.ParamByName("S").SetInteger(s);
    q.ParamByName("E").SetInteger(e);
    q.ParamByName("TAX").SetInteger(taxMode);
    q.ParamByName("RECEIVED").SetString("仮受消費税");
    q.ParamByName("PAID").SetString("仮払消費税");
    for (q.Open(); !q.Eof(); q.Next()) {
        const std::string kcode = q.FieldByName("KCODE").AsString();
        const auto dir = books.direction.find(kcode);
        if (dir == books.direction.end()) continue;  // an account that is not in use
        TFigures f;
        f.open = Money::FromRaw(q.FieldByName("OPENING").AsMoney()) +
                 Net(dir->second, Money::FromRaw(q.FieldByName("DR_BEFORE").AsMoney()),
                     Money::FromRaw(q.FieldByName("CR_BEFORE").AsMoney()));
        f.debit = Money::FromRaw(q.FieldByName("DR_RANGE").AsMoney());
        f.credit = Money::FromRaw(q.FieldByName("CR_RANGE").AsMoney());
        f.close = f.open + Net(dir->second, f.debit, f.credit);
        books.subs[{kcode, q.FieldByName("HCODE").AsString()}] = f;
        TFigures& a = books.accounts[kcode];
        a.open += f.open, a.debit += f.debit, a.credit += f.credit, a.close += f.close;
    }
    q.Close();
    tr.Commit();

    // A corporation's retained earnings brought forward are shown as what balances the sheet:
    // the debit balances of the balance sheet less its other credit balances.
    Money open, close;
    for (const auto& [kcode, figures] : books.accounts) {
        if (books.bspl[kcode] != "B" || books.group[kcode] == "3340") continue;
        const int dir = books.direction[kcode];
        const int sign = dir == 1 || dir == 4 ? 1 : -1;
        open += sign > 0 ? figures.open : -figures.open;
        close += sign > 0 ? figures.close : -figures.close;
    }
    for (auto& [kcode, figures] : books.accounts) {
        if (books.group[kcode] != "3340") continue;
        figures.open = open;
        figures.close = close;
        figures.credit = close - open + figures.debit;
    }
    return books;
}

void ExpectFigures(const char* what, const std::string& code, const TFigures& books, Money open, Money debit,
                   Money credit, Money close) {
    EXPECT_EQ(open, books.open) << what << " " << code << " OPENBAL";
    EXPECT_EQ(debit, books.debit) << what << " " << code << " DEBITSUM";
    EXPECT_EQ(credit, books.credit) << what << " " << code << " CREDITSUM";
    EXPECT_EQ(close, books.close) << what << " " << code << " CLOSEBAL";
}

// Data set (sample corporation 0, short year 1, mid-year starter 2), tax mode, range.
using TCheckParam = std::tuple<size_t, int, std::pair<int, int>>;

class JournalCheckTest : public ::testing::TestWithParam<TCheckParam> {
protected:
    static TEngineDbFixture& Fixture(size_t dataSet) {
        static std::map<size_t, std::unique_ptr<TEngineDbFixture>> fixtures;
        auto& f = fixtures[dataSet];
        if (!f) f = std::make_unique<TEngineDbFixture>(dataSet);
        return *f;
    }
};

TEST_P(JournalCheckTest, EveryAccountAndSubAccountAgreesWithTheJournal) {
    const auto [dataSet, taxMode, range] = GetParam();
    TEngineDbFixture& f = Fixture(dataSet);
    f.LoadAndCalc(taxMode, range.first, range.second);
    ASSERT_TRUE(f.reports.empty()) << f.reports.front();
    const TBookBalances books = FromTheBooks(f.company.db, taxMode, range.first, range.second);

    std::map<std::string, int> seen;
    for (const TBALANCE& row : f.balances) {
        const std::string& kcode = row.KMKREC.KCODE;
        if (kcode.empty()) continue;
        ++seen[kcode];
        ExpectFigures("account", row.KMKREC.USERCODE, books.accounts.count(kcode) ? books.accounts.at(kcode) : TFigures{},
                      row.OPENBAL, row.DEBITSUM, row.CREDITSUM, row.CLOSEBAL);
        ASSERT_EQ(static_cast<size_t>(row.HOJCNT), row.HOJLIST.size());
        std::set<std::string> codes;
        for (const THOJOUTIWAKE& sub : row.HOJLIST) {
            codes.insert(sub.HCODE);
            const auto it = books.subs.find({kcode, sub.HCODE});
            ExpectFigures("sub-account", row.KMKREC.USERCODE + "-" + sub.HCODE,
                          it == books.subs.end() ? TFigures{} : it->second, sub.OPENBAL, sub.DEBITSUM, sub.CREDITSUM,
                          sub.CLOSEBAL);
        }
        // No sub-account with figures is missing from its account.
        if (books.hasSubAccounts.at(kcode)) {
            for (const auto& [key, figures] : books.subs) {
                if (key.first != kcode || codes.count(key.second)) continue;
                EXPECT_TRUE(figures.open.IsZero() && figures.debit.IsZero() && figures.credit.IsZero())
                    << "sub-account " << row.KMKREC.USERCODE << "-" << key.second << " is missing";
            }
        }
    }
    // Every account in use is there exactly once.
    for (const auto& [kcode, dir] : books.direction) EXPECT_EQ(seen[kcode], 1) << kcode;
    EXPECT_EQ(seen.size(), books.direction.size());
}

std::string CheckName(const ::testing::TestParamInfo<TCheckParam>& info) {
    const auto [dataSet, taxMode, range] = info.param;
    const char* names[] = {"Corporation", "ShortYear", "MidYearStart"};
    return std::string(names[dataSet]) + (taxMode ? "TaxExcluded" : "TaxIncluded") + "Periods" +
           std::to_string(range.first) + "to" + std::to_string(range.second);
}

// The whole year, one month, a quarter with its adjustment period, and a range ending in the
// year-end adjustment period.
INSTANTIATE_TEST_SUITE_P(Ranges, JournalCheckTest,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 1),
                                            ::testing::Values(std::pair{1, 16}, std::pair{6, 6}, std::pair{9, 12},
                                                              std::pair{13, 16})),
                         CheckName);

}  // namespace
}  // namespace rendo::test
