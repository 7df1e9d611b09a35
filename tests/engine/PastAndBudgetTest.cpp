// Comparative statements: the two previous years, the budgets and the per-period totals.
#include <gtest/gtest.h>

#include "EngineDbFixture.h"
#include "JournalBooks.h"

namespace rendo::test {
namespace {

// Runs one single-value query in its own transaction and returns its first column as Money. A
// nendo of 0 leaves NENDO unbound, for queries that have no such parameter.
Money Sum(TFbDatabase& db, const std::string& sql, const std::string& kcode, int nendo) {
    TFbTransaction tr(db, {"concurrency", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL(sql);
    q.ParamByName("KCODE").SetString(kcode);
    if (nendo) q.ParamByName("NENDO").SetInteger(nendo);
    q.Open();
    const Money value = Money::FromRaw(q.Field(0).AsMoney());
    q.Close();
    tr.Commit();
    return value;
}

// Year-end balance of an account: the opening balance plus all sixteen period columns. COALESCE
// turns a year with no row for the account into zero.
constexpr const char* kClosingOfYear =
    "SELECT COALESCE(SUM(KISHU+ZAN01+ZAN02+ZAN03+ZAN04+ZAN05+ZAN06+ZAN07+ZAN08+ZAN09+ZAN10+ZAN11+ZAN12+ZAN13+ZAN14"
    "+ZAN15+ZAN16), 0) FROM KANENDO WHERE NENDO=:NENDO AND KCODE=:KCODE";

TEST(PastAndBudgetTest, PreviousYearsBudgetsAndPeriodTotals) {
    TEngineDbFixture f(0);
    // Gives exactly two accounts an expense class, so the per-account check below can expect a
    // count of two.
    f.Execute("UPDATE KAMOKUMST SET KEIHKUBU = '02' WHERE USERCODE IN ('612', '613')");
    TBalanceEngine engine = f.Engine();
    // Both tables are sized to 500 rows before the load fills them.
    f.balances.assign(500, TBALANCE{});
    f.sortKeys.assign(500, TQSORT{});
    engine.LoadPastAndBudget(f.balances, f.sortKeys, TLoadArgs{}, 1);
    // Google Test builds the streamed message only when the assertion fails, so front() is read
    // only when there is a report.
    ASSERT_TRUE(f.reports.empty()) << f.reports.front();
    const int nendo = f.accInf.NENDO;

    // Balances at the end of each previous year, per account and per sub-account.
    TBALANCE* cash = f.AccountByUserCode("111");
    TBALANCE* deposits = f.AccountByUserCode("113");
    TBALANCE* sales = f.AccountByUserCode("411");
    ASSERT_TRUE(cash && deposits && sales);
    // Index 0 must hold the close of year nendo-1, and index -16 the close of year nendo-2.
    EXPECT_EQ(cash->CUM[0], Sum(f.company.db, kClosingOfYear, cash->KMKREC.KCODE, nendo - 1));
    EXPECT_EQ(cash->CUM[-16], Sum(f.company.db, kClosingOfYear, cash->KMKREC.KCODE, nendo - 2));
    EXPECT_FALSE(cash->CUM[0].IsZero());
    EXPECT_EQ(sales->CUM[0], Sum(f.company.db, kClosingOfYear, sales->KMKREC.KCODE, nendo - 1));
    Money subs;
    // The sub-accounts' balances at index 0 must add up to the account's own.
    for (const auto& sub : deposits->HOJLIST) subs += sub.CUM[0];
    EXPECT_EQ(subs, deposits->CUM[0]);
    // Between the two year ends, each cell is the previous cell plus that cell's movement, from
    // -15 up to 0.
    for (int t = -15; t <= 0; ++t) EXPECT_EQ(cash->CUM[t], cash->CUM[t - 1] + cash->NET[t]) << t;
    {
        // Each profit-and-loss account carries its expense class.
        TFbTransaction tr(f.company.db, {"concurrency", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        // Profit-and-loss accounts in use, leaving out group 9900.
        q.SetSQL("SELECT USERCODE, KEIHKUBU FROM KAMOKUMST WHERE BSPL = 'P' AND USE = 1 AND GROUPM1 <> '9900'");
        int withClass = 0;
        for (q.Open(); !q.Eof(); q.Next()) {
            const TBALANCE* a = f.AccountByUserCode(q.Field(0).AsString());
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->KMKREC.KEIHKUBU, q.Field(1).AsString()) << q.Field(0).AsString();
            // Counts the accounts whose loaded class is not empty.
            withClass += !a->KMKREC.KEIHKUBU.empty();
        }
        EXPECT_EQ(withClass, 2);
    }

    // Budgets.
    EXPECT_EQ(sales->YOSAN[3], Sum(f.company.db, "SELECT COALESCE(SUM(YOSAN03), 0) FROM YOSAN WHERE KCODE=:KCODE",
                                   sales->KMKREC.KCODE, 0));
    // YOSANX2 comes from the YOSAN2xx columns and YOSAN from YOSANxx, both compared at period 3.
    EXPECT_EQ(sales->YOSANX2[3], Sum(f.company.db, "SELECT COALESCE(SUM(YOSAN203), 0) FROM YOSAN WHERE KCODE=:KCODE",
                                     sales->KMKREC.KCODE, 0));
    EXPECT_FALSE(sales->YOSAN[3].IsZero());

    // Totals of every period index: total assets is the signed sum of the asset accounts, and
    // balances still run from movements.
    for (int t : {-16, -8, 0, 5}) {
        Money assets;
        for (const auto& r : f.balances) {
            const std::string& g = r.KMKREC.GROUPM2;
            // Only account rows with a code, whose GROUPM2 lies strictly between "1000" and "1900"
            // as strings, are added; sides 2 and 4 are added negated.
            if (r.KMKREC.KCODE.empty() || !(g > "1000" && g < "1900")) continue;
            assets += r.KMKREC.TAISHAKU == 2 || r.KMKREC.TAISHAKU == 4 ? -r.CUM[t] : r.CUM[t];
        }
        // Row 11 must equal that signed sum, and row 27 must equal row 11.
        EXPECT_EQ(f.balances[11].CUM[t], assets) << t;
        EXPECT_EQ(f.balances[11].CUM[t], f.balances[27].CUM[t]) << t;  // the sheet balances in every period
    }
    // Row 28 runs from its movements as well, and its budget is that of 411 less that of 412.
    for (int t = -14; t <= 0; ++t) EXPECT_EQ(f.balances[28].CUM[t], f.balances[28].CUM[t - 1] + f.balances[28].NET[t]);
    EXPECT_EQ(f.balances[28].YOSAN[3], sales->YOSAN[3] - f.AccountByUserCode("412")->YOSAN[3]);
    // Cash's share of row 11 is the clamped ratio, and row 11's share of itself is 100.
    EXPECT_EQ(cash->PRATIO[0], LimitedRatio(cash->CUM[0], f.balances[11].CUM[0]));
    EXPECT_EQ(f.balances[11].PRATIO[0], Money::FromUnits(100));

    // The comparison figure of a calculation is the previous year's balance at the same period.
    engine.CalcPeriodBalances(f.balances, 0, 0, 1, 16, 0);
    // After the calculation, PRIORBAL must take the previous year's close, and every figure must
    // match the one rebuilt from the journal.
    EXPECT_EQ(cash->PRIORBAL, cash->CUM[0]);
    ExpectAgreesWithBooks(f.balances, FromTheBooks(f.company.db, 0, 1, 16));
}

}  // namespace
}  // namespace rendo::test
