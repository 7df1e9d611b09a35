// The medical corporation's data set: figures against the books, the business-category rows,
// the fund, and a chart larger than the medical table.
#include <gtest/gtest.h>

#include <set>

#include "BalanceTables.h"
#include "BookedAccounts.h"
#include "Cp932.h"
#include "EngineDbFixture.h"
#include "JournalBooks.h"

namespace rendo::test {
namespace {

constexpr size_t kMedicalDataSet = 7;

const std::string& KeyOfRow(const TSortTable& keys, int row) {
    for (const auto& k : keys)
        if (k.BALINDEX == row) return k.SORTKEY;
    static const std::string none;
    return none;
}

TEST(MedicalLoadTest, FiguresAgreeWithTheBooksAndTheFundShowsAsFund) {
    TEngineDbFixture f(kMedicalDataSet);
    ASSERT_TRUE(f.accInf.MedicalMode);
    EXPECT_EQ(f.Engine().GetBalanceCapacity(), 700);
    for (int taxMode : {0, 1}) {
        f.LoadAndCalc(taxMode, 4, 12);
        ASSERT_TRUE(f.reports.empty()) << f.reports.front();
        ExpectAgreesWithBooks(f.balances, FromTheBooks(f.company.db, taxMode, 4, 12));
    }
    // Facilities of every category: each category's revenue row and their sum are shown.
    for (int row : {26, 28, 30, 31, 32}) EXPECT_NE(KeyOfRow(f.sortKeys, row), kHiddenSortKey) << row;
    // The corporation has a fund: its capital is the fund, under the fund's heading.
    const TBALANCE* capital = f.AccountByUserCode("311");
    ASSERT_NE(capital, nullptr);
    EXPECT_EQ(capital->KMKREC.KNAME, "基金");
    EXPECT_EQ(KeyOfRow(f.sortKeys, static_cast<int>(capital - f.balances.data())), ToCp932("3610311 "));
    for (int row = 1; row <= 60; ++row)
        if (f.balances[static_cast<size_t>(row)].KMKREC.GROUPM2 == "3180") {
            EXPECT_EQ(f.balances[static_cast<size_t>(row)].KMKREC.KNAME, "基金合計");
            EXPECT_EQ(KeyOfRow(f.sortKeys, row), "3680");
        }
    // Row 20 repeats row 49.
    EXPECT_EQ(f.balances[20].CLOSEBAL, f.balances[49].CLOSEBAL);
}

TEST(MedicalLoadTest, CategoryRowsShowOnlyForCategoriesWithFacilities) {
    TEngineDbFixture f(kMedicalDataSet);
    f.Execute("UPDATE SISETUMST SET MB_JIGYOU = 8 WHERE MB_JIGYOU = 2");
    f.LoadAndCalc(0, 1, 16);
    EXPECT_EQ(KeyOfRow(f.sortKeys, 30), kHiddenSortKey);
    EXPECT_NE(KeyOfRow(f.sortKeys, 26), kHiddenSortKey);
    EXPECT_NE(KeyOfRow(f.sortKeys, 32), kHiddenSortKey);

    f.Execute("UPDATE SISETUMST SET MB_JIGYOU = 8");
    f.LoadAndCalc(0, 1, 16);
    for (int row : {28, 30, 31, 32}) EXPECT_EQ(KeyOfRow(f.sortKeys, row), kHiddenSortKey) << row;
    EXPECT_NE(KeyOfRow(f.sortKeys, 26), kHiddenSortKey);
}

// The signed sum of the books' closing balances of the accounts whose first group lies strictly
// between `above` and `below`, as a total row holds it: contra accounts count against it.
Money BooksTotal(TFbDatabase& db, const TBookBalances& books, const std::string& above, const std::string& below) {
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT KCODE FROM KAMOKUMST WHERE USE = 1 AND GROUPM1 > :ABOVE AND GROUPM1 < :BELOW");
    q.ParamByName("ABOVE").SetString(above);
    q.ParamByName("BELOW").SetString(below);
    Money total;
    for (q.Open(); !q.Eof(); q.Next()) {
        const std::string kcode = q.FieldByName("KCODE").AsString();
        const int dir = books.direction.at(kcode);
        const Money close = books.accounts.count(kcode) ? books.accounts.at(kcode).close : Money();
        total += dir == 1 || dir == 3 ? close : -close;
    }
    q.Close();
    tr.Commit();
    return total;
}

// A chart with more accounts than the table has rows: the tables grow, every account keeps its
// figures and its place in the order, and the total rows take in the accounts past the fixed size.
TEST(MedicalLoadTest, TablesGrowForAChartLargerThanTheTable) {
    TEngineDbFixture f(kMedicalDataSet);
    // Every seventh added account has sub-accounts, so some of them land past the fixed table's rows
    // wherever the chart sorts them.
    AddAccountsWithBalances(f.company.db, 700, {"01", "10"}, 7);
    f.LoadAndCalc(0, 1, 16);
    ASSERT_TRUE(f.reports.empty()) << f.reports.front();
    const TBookBalances books = FromTheBooks(f.company.db, 0, 1, 16);
    ASSERT_GT(books.direction.size(), 740u);
    // Accounts fill consecutive rows from 61, and only as many rows as they need are added.
    EXPECT_EQ(f.balances.size(), 61 + books.direction.size());
    EXPECT_EQ(f.sortKeys.size(), f.balances.size());
    for (size_t r = 61; r < f.balances.size(); ++r) EXPECT_FALSE(f.balances[r].KMKREC.KCODE.empty()) << r;
    ExpectAgreesWithBooks(f.balances, books);
    ExpectSortedByteWise(f.sortKeys);
    std::set<int> rows;
    for (const auto& k : f.sortKeys) rows.insert(k.BALINDEX);
    EXPECT_EQ(rows.size(), f.balances.size());
    // From the fixed table's last row on, accounts come with their sub-accounts as anywhere else.
    const TBALANCE* withSubs = nullptr;
    for (size_t r = 699; r < f.balances.size() && withSubs == nullptr; ++r)
        if (f.balances[r].KMKREC.USERCODE.starts_with("N") && f.balances[r].HOJCNT == 2) withSubs = &f.balances[r];
    ASSERT_NE(withSubs, nullptr) << "an added account with sub-accounts past the fixed table";
    EXPECT_EQ(withSubs->HOJLIST[1].HCODE, "02");
    EXPECT_FALSE(withSubs->HOJLIST[1].CLOSEBAL.IsZero());
    // The assets total and the revenue total of every category are the books' own.
    EXPECT_EQ(f.balances[11].CLOSEBAL, BooksTotal(f.company.db, books, "1000", "1900"));
    EXPECT_EQ(f.balances[32].CLOSEBAL, BooksTotal(f.company.db, books, "3900", "4800"));
    EXPECT_EQ(f.balances[20].CLOSEBAL, f.balances[49].CLOSEBAL);
}

// A department group of a facility adds up one statement per department; the sum keeps every
// account too.
TEST(MedicalLoadTest, DepartmentGroupOfALargeChartKeepsEveryAccount) {
    TEngineDbFixture f(kMedicalDataSet);
    f.Execute("INSERT INTO GROUPLIST (GCODE, BCODE, GNAME) VALUES ('G1', '10', '診療科')");
    f.Execute("INSERT INTO GROUPLIST (GCODE, BCODE, GNAME) VALUES ('G1', '20', '診療科')");
    AddAccountsWithBalances(f.company.db, 700, {"01", "20"});
    TLoadArgs args;
    args.scope = 4;
    args.branchCode = "01";
    args.deptCode = "G1";
    args.jigyouMask = 16;
    f.Load(args);
    f.Engine().CalcPeriodBalances(f.balances, 0, 0, 1, 16, args.jigyouMask);
    ASSERT_TRUE(f.reports.empty()) << f.reports.front();
    EXPECT_GT(f.balances.size(), 700u);
    ExpectAgreesWithBooks(f.balances, FromTheBooks(f.company.db, 0, 1, 16, {"01", "", "", "G1"}));
    ExpectSortedByteWise(f.sortKeys);
}

}  // namespace
}  // namespace rendo::test
