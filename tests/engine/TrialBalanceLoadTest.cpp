// What a load leaves in the tables: rows, sub-accounts, captions, sort keys and order, the report
// kinds, the snapshot transaction and the failure handling, on real sample databases.
#include <gtest/gtest.h>

#include <cstdio>

#include "BalanceTables.h"
#include "Cp932.h"
#include "EngineDbFixture.h"
#include "JournalBooks.h"

namespace rendo::test {
namespace {

// Sort keys hold CP932 bytes, so an expected key with text is converted before it is compared.
std::string Key(const std::string& utf8) { return ToCp932(utf8); }

// Linear search of the order for a row index; returns keys.size() when the row is not in the
// order.
size_t PositionOf(const TSortTable& keys, int row) {
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].BALINDEX == row) return i;
    return keys.size();
}

// A trial-balance procedure that returns what the stored one does, less the rows `filter` excludes.
std::string FilteredTrialBalance(const std::string& filter) {
    // The fixed columns come first; the loops below append KAR01-KAR16 and KAS01-KAS16 to both the
    // select list and the RETURNS declarations.
    std::string columns = "GROUPM1, GROUPM2, USERCODE, KCODE, KNAME, BSPL, TAISHAKU, HOJCNT, HCODE, HNAME, KAISIZAN";
    std::string returns =
        "GROUPM1 VARCHAR(4), GROUPM2 VARCHAR(4), USERCODE VARCHAR(10), KCODE VARCHAR(10), KNAME VARCHAR(40), "
        "BSPL CHAR(1), TAISHAKU INTEGER, HOJCNT INTEGER, HCODE VARCHAR(10), HNAME VARCHAR(40), KAISIZAN NUMERIC(18,4)";
    for (const char* side : {"KAR", "KAS"}) {
        for (int p = 1; p <= 16; ++p) {
            char name[8];
            std::snprintf(name, sizeof name, "%s%02d", side, p);
            columns += std::string(", ") + name;
            returns += std::string(", ") + name + " NUMERIC(18,4)";
        }
    }
    // Prefixes every column with a colon: ":A, B" becomes ":A, :B". The search resumes three
    // characters on, past the colon just inserted.
    std::string into = ":" + columns;
    for (size_t at = into.find(", "); at != std::string::npos; at = into.find(", ", at + 3)) into.replace(at, 2, ", :");
    // SP_TB_ROWS is called with the procedure's three inputs and fixed further arguments, and
    // filter becomes its WHERE clause.
    return "ALTER PROCEDURE SP_SISANHYO (TAX INTEGER, SCODE VARCHAR(10), SITENGROUP VARCHAR(10)) RETURNS (" + returns +
           ") AS BEGIN FOR SELECT " + columns + " FROM SP_TB_ROWS(:TAX, :SCODE, :SITENGROUP, NULL, 0, 0, 1) WHERE " +
           filter + " INTO " + into + " DO SUSPEND; END";
}

// One corporation fixture is shared by every test of the suite. It is built once, and each test
// loads again before it looks at the tables.
class CorporationLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { f_ = std::make_unique<TEngineDbFixture>(0); }
    static void TearDownTestSuite() { f_.reset(); }
    static std::unique_ptr<TEngineDbFixture> f_;
};
std::unique_ptr<TEngineDbFixture> CorporationLoadTest::f_;

TEST_F(CorporationLoadTest, RowsSubAccountsCaptionsAndSortOrder) {
    TEngineDbFixture& f = *f_;
    f.LoadAndCalc(0, 1, 16);
    ASSERT_TRUE(f.reports.empty());

    // Accounts fill consecutive rows from 51; the "9900" account takes none.
    EXPECT_EQ(f.AccountByUserCode("991"), nullptr);
    // Scans from row 51 while rows carry a code. More than ten accounts are expected, and every
    // row after the first empty one must be empty too.
    int last = 50;
    while (!f.balances[static_cast<size_t>(last + 1)].KMKREC.KCODE.empty()) ++last;
    EXPECT_GT(last, 60);
    for (size_t r = static_cast<size_t>(last) + 1; r < f.balances.size(); ++r) EXPECT_TRUE(f.balances[r].KMKREC.KCODE.empty());

    // Sub-accounts: the blank code first with the account's name when amounts were booked without
    // a sub-account, then the registered ones.
    const TBALANCE* deposits = f.AccountByUserCode("113");
    ASSERT_NE(deposits, nullptr);
    ASSERT_EQ(deposits->HOJCNT, 4);
    // The blank sub-account code is a single space.
    EXPECT_EQ(deposits->HOJLIST[0].HCODE, " ");
    EXPECT_EQ(deposits->HOJLIST[0].HNAME, "普通預金");
    EXPECT_EQ(deposits->HOJLIST[1].HCODE, "001");
    const TBALANCE* receivables = f.AccountByUserCode("122");
    ASSERT_NE(receivables, nullptr);
    EXPECT_EQ(receivables->HOJCNT, 6);
    EXPECT_EQ(receivables->HOJLIST[0].HCODE, "001");

    // Captions of the total rows, and the rows that stay out of the order.
    EXPECT_EQ(f.balances[2].KMKREC.KNAME, "当座資産");
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, 2)].SORTKEY, "1180");
    // Rows 29 and 35 share a caption; row 29 is hidden while row 35 keeps its place in the order.
    EXPECT_EQ(f.balances[29].KMKREC.KNAME, f.balances[35].KMKREC.KNAME);
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, 29)].SORTKEY, kHiddenSortKey);
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, 30)].SORTKEY, "5882");
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, 35)].SORTKEY, "5880");  // costs of manufacturing are kept

    // Keys and order: each group's accounts in code order, then its total; cost-of-sales
    // accounts between the manufacturing total and the cost-of-sales total.
    ExpectSortedByteWise(f.sortKeys);
    // Row index of an account by user code, taken as a pointer difference into balances, or -1
    // when there is no such account.
    const auto row = [&](const char* user) {
        const TBALANCE* a = f.AccountByUserCode(user);
        return a ? static_cast<int>(a - f.balances.data()) : -1;
    };
    // An account's key is its group, its user code and a trailing space.
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, row("122"))].SORTKEY, Key("1150122 "));
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, row("511"))].SORTKEY, Key("5881511 "));
    EXPECT_LT(PositionOf(f.sortKeys, row("121")), PositionOf(f.sortKeys, row("122")));
    EXPECT_LT(PositionOf(f.sortKeys, row("123")), PositionOf(f.sortKeys, 2));
    EXPECT_LT(PositionOf(f.sortKeys, 2), PositionOf(f.sortKeys, row("131")));
    EXPECT_LT(PositionOf(f.sortKeys, 35), PositionOf(f.sortKeys, row("511")));
    EXPECT_LT(PositionOf(f.sortKeys, row("513")), PositionOf(f.sortKeys, 30));
}

TEST_F(CorporationLoadTest, EveryReportKindKeepsTheAccountsFigures) {
    TEngineDbFixture& f = *f_;
    f.LoadAndCalc(0, 1, 16);
    // Closing balances by account code from the default load, the reference that every layout must
    // reproduce.
    std::map<std::string, Money> normal;
    for (const auto& r : f.balances)
        if (!r.KMKREC.KCODE.empty()) normal[r.KMKREC.KCODE] = r.CLOSEBAL;

    for (int kind : {1, 2, 4}) {
        SCOPED_TRACE("report kind " + std::to_string(kind));
        TLoadArgs args;
        args.reportKind = kind;
        args.statementKind = 1;
        // Kind 4 is loaded with scope 30, the other kinds with 0.
        args.scope = kind == 4 ? 30 : 0;
        f.Load(args);
        f.Engine().CalcPeriodBalances(f.balances, 0, 0, 1, 16, 0);
        ASSERT_TRUE(f.reports.empty()) << f.reports.front();
        int accounts = 0;
        for (size_t r = 0; r < f.balances.size(); ++r) {
            const TBALANCE& b = f.balances[r];
            if (b.KMKREC.KCODE.empty()) continue;
            ++accounts;
            EXPECT_EQ(b.HOJCNT, 0);  // the layouts list accounts only
            EXPECT_EQ(b.CLOSEBAL, normal[b.KMKREC.KCODE]) << b.KMKREC.USERCODE;
            char subRec[16];
            std::snprintf(subRec, sizeof subRec, "%02d", b.SUBREC);
            const std::string group = kind == 4 ? b.KMKREC.GROUPM1 : b.KMKREC.GROUPM2;
            // In these layouts an account's key is its group (GROUPM1 for kind 4, else GROUPM2)
            // followed by SUBREC in two digits.
            EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, static_cast<int>(r))].SORTKEY, group + subRec);
        }
        // No account may be lost or repeated: the count of account rows must equal the number of
        // codes in the reference.
        EXPECT_EQ(accounts, static_cast<int>(normal.size()));
        ExpectSortedByteWise(f.sortKeys);
    }
    // The closing layout puts headings before their accounts and carries the previous year.
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, 5)].SORTKEY, "110/");
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, 9)].SORTKEY, "140-");
    EXPECT_EQ(f.balances[31].KMKREC.KNAME, "【製造経費】");
    TBALANCE* cash = f.AccountByUserCode("111");
    ASSERT_NE(cash, nullptr);
    TFbTransaction tr(f.company.db, {"concurrency", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    // The same year-end sum as in the comparative test, for the year before.
    q.SetSQL("SELECT SUM(KISHU+ZAN01+ZAN02+ZAN03+ZAN04+ZAN05+ZAN06+ZAN07+ZAN08+ZAN09+ZAN10+ZAN11+ZAN12+ZAN13+ZAN14"
             "+ZAN15+ZAN16) FROM KANENDO WHERE NENDO=:NENDO AND KCODE=:KCODE");
    q.ParamByName("NENDO").SetInteger(f.accInf.NENDO - 1);
    q.ParamByName("KCODE").SetString(cash->KMKREC.KCODE);
    q.Open();
    EXPECT_EQ(cash->CUM[0], Money::FromRaw(q.Field(0).AsMoney()));
    EXPECT_FALSE(cash->CUM[0].IsZero());
}

TEST_F(CorporationLoadTest, OffsetBillsMoveIntoTheSpecialRows) {
    TEngineDbFixture& f = *f_;
    TLoadArgs args;
    args.statementKind = 3;
    // statementKind 3 with engine settings {1, 0}.
    f.Load(args, TEngineSettings{1, 0});
    const TBALANCE* received = f.AccountByUserCode("121");
    ASSERT_NE(received, nullptr);
    // Rows 48 and 49 take the two offset bill accounts.
    EXPECT_EQ(f.balances[48].KMKREC.KCODE, f.accInf.TegataKCODE[1]);
    EXPECT_EQ(f.balances[49].KMKREC.KCODE, f.accInf.TegataKCODE[2]);
    for (const auto& r : f.balances) {
        // Account rows from 51 on that hold the first offset bill code must carry no opening
        // balance and must stay out of the order.
        if (&r - f.balances.data() < 51 || r.KMKREC.KCODE != f.accInf.TegataKCODE[1]) continue;
        EXPECT_TRUE(r.KAISIZAN.IsZero());
        EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, static_cast<int>(&r - f.balances.data()))].SORTKEY, kHiddenSortKey);
    }
}

TEST_F(CorporationLoadTest, StatementKindThreeWithoutAQueryLeavesOnlyTheCaptions) {
    TEngineDbFixture& f = *f_;
    TLoadArgs args;
    // Only reportKind is set; statementKind keeps its default.
    args.reportKind = 3;
    f.Load(args);
    // No account row is filled from 51 on.
    for (size_t r = 51; r < f.balances.size(); ++r) EXPECT_TRUE(f.balances[r].KMKREC.KCODE.empty());
    EXPECT_EQ(f.sortKeys[0].SORTKEY, "1180");  // the total rows come sorted
    ExpectSortedByteWise(f.sortKeys);
}

TEST(ShortYearLoadTest, CostOfManufacturingHiddenWithoutManufacturing) {
    // Fixture 1 is the short-year sample.
    TEngineDbFixture f(1);
    f.LoadAndCalc(0, 1, 16);
    EXPECT_EQ(f.accInf.GENKA_USE, 0);
    // GENKA_USE is 0 in this sample, so row 35 must be hidden.
    EXPECT_EQ(f.sortKeys[PositionOf(f.sortKeys, 35)].SORTKEY, kHiddenSortKey);
}

TEST(ShortYearLoadTest, FewerSubAccountRowsThanRegisteredEndTheAccountsSubAccounts) {
    TEngineDbFixture f(1);
    // Sub-account 005 of K00212 is filtered out of the procedure's rows, so fewer rows come back
    // than are registered for that account.
    f.Execute(FilteredTrialBalance("NOT (KCODE = 'K00212' AND HCODE = '005')"));
    f.LoadAndCalc(0, 1, 16);
    ASSERT_TRUE(f.reports.empty()) << f.reports.front();
    const TBALANCE* payables = f.AccountByUserCode("212");
    ASSERT_NE(payables, nullptr);
    ASSERT_EQ(payables->HOJCNT, 4);
    EXPECT_EQ(payables->HOJLIST.back().HCODE, "004");
    // Taking the next row by pointer relies on account rows being consecutive in balances.
    const TBALANCE* next = payables + 1;  // the row that stopped the reading is the next account
    EXPECT_EQ(next->KMKREC.USERCODE, "213");
}

TEST(ShortYearLoadTest, LoadSeesWhatWasCommittedBeforeItAndEndsItsSnapshot) {
    TEngineDbFixture f(1);
    f.LoadAndCalc(0, 1, 16);
    const Money before = f.AccountByUserCode("111")->CLOSEBAL;

    // A transaction is open on the snapshot connection before the inserts; the load must still see
    // what is committed after it.
    f.snapshot.StartTransaction();  // left open by an earlier reader
    // A balanced entry of 1234.5 in period 3, debiting K00111 and crediting K00411.
    f.Execute("INSERT INTO SIWAKE (SEQNO, DENDATE, PERIOD) VALUES (999999, '2024-12-15', 3)");
    f.Execute("INSERT INTO SIWAKE_MEISAI (SEQNO, LINENO, TAISHAKU, KCODE, KINGAKU) VALUES (999999, 1, 1, 'K00111', 1234.5)");
    f.Execute("INSERT INTO SIWAKE_MEISAI (SEQNO, LINENO, TAISHAKU, KCODE, KINGAKU) VALUES (999999, 2, 2, 'K00411', 1234.5)");
    f.LoadAndCalc(0, 1, 16);
    // Cash's close grows by exactly the debit, and the load leaves the snapshot inactive.
    EXPECT_EQ(f.AccountByUserCode("111")->CLOSEBAL - before, Money::Parse("1234.5"));
    EXPECT_FALSE(f.snapshot.Active());
}

TEST(ShortYearLoadTest, DatabaseErrorIsReportedAndTheLoadReturnsWhatItHas) {
    TEngineDbFixture f(1);
    // Without SP_SISANHYO, reading the trial balance fails.
    f.Execute("DROP PROCEDURE SP_SISANHYO");
    f.Load(TLoadArgs{});
    ASSERT_EQ(f.reports.size(), 1u);
    // rfind at position 0 tests that the single report begins with the trial-balance reading
    // prefix.
    EXPECT_EQ(f.reports[0].rfind("試算表読込|", 0), 0u) << f.reports[0];
    // Captions come from before the failing read, so they are in place while the order is left as
    // initialised.
    EXPECT_EQ(f.balances[2].KMKREC.KNAME, "当座資産");  // the captions were read
    EXPECT_EQ(f.sortKeys[2].BALINDEX, 2);               // and nothing was sorted
    EXPECT_EQ(f.sortKeys[0].SORTKEY, kHiddenSortKey);
    EXPECT_FALSE(f.snapshot.Active());
}

TEST(ShortYearLoadTest, TablesGrowRatherThanDropAccounts) {
    TEngineDbFixture f(1);
    // Adds 480 profit-and-loss accounts, X00000 to X00479, in group 6110, so the load needs more
    // than the 500 rows the tables start with.
    f.Execute(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 480) DO BEGIN "
        "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, GROUPM1, GROUPM2, GROUPM3, GROUPR1, GROUPR2, BSPL, DAC) "
        "VALUES ('X' || LPAD(:I, 5, '0'), 'X' || LPAD(:I, 3, '0'), '追加科目', '6100', '6110', '6100', '6100', '6110', 'P', 1); "
        "I = I + 1; END END");
    f.LoadAndCalc(0, 1, 16);
    ASSERT_TRUE(f.reports.empty()) << f.reports.front();
    EXPECT_GT(f.balances.size(), 500u);
    EXPECT_EQ(f.sortKeys.size(), f.balances.size());
    ExpectSortedByteWise(f.sortKeys);
    // After growing, the tables must still agree with the figures rebuilt from the journal.
    ExpectAgreesWithBooks(f.balances, FromTheBooks(f.company.db, 0, 1, 16));
    // Every row is in the order exactly once.
    std::set<int> rows;
    for (const auto& k : f.sortKeys) rows.insert(k.BALINDEX);
    // Each row index must appear in the order, with as many distinct indexes as rows.
    EXPECT_EQ(rows.size(), f.balances.size());
    // Row 37's SUMCOUNT must count at least the 480 added accounts.
    EXPECT_GE(f.balances[37].SUMCOUNT, 480);
}

}  // namespace
}  // namespace rendo::test
