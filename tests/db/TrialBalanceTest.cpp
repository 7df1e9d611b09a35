/*
 * Checks the trial-balance procedures against totals worked out independently for the same sample
 * company. One suite-wide database is built once and shared. Read-only tests work in a snapshot,
 * and tests that change the journal do so in one write transaction that they roll back.
 * TJournalTotals sums undeleted journal lines and openings per account and sub-account, and
 * ExpectMatches compares each returned row with those sums. Further tests cover row order and
 * blank rows, branch and department splits, allocation, the layout and closing forms, and
 * past-year and budget figures.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "DbTestSupport.h"

namespace rendo::test {
namespace {

// Expected figures of one account or sub-account. kaisizan gathers opening values; kar holds the
// debits and kas the credits of each of the 16 periods.
struct TExpected {
    int64_t kaisizan = 0;
    std::array<int64_t, 16> kar{}, kas{};
};

//! Per-period totals worked out from the journal lines and the opening balances alone, the way an
//! accountant would add them up: with taxMode 1 each line's tax leaves it and lands on the tax
//! account of its kind (received: 仮受消費税, paid: 仮払消費税) on the same side.
class TJournalTotals {
public:
    TJournalTotals(TFbTransaction& tr, const TSampleCompany& company, int taxMode)
    {
        // Stays empty if the company has no account of that name; tax is then added under an empty
        // code.
        std::string received, paid;
        for (const TSampleAccount& a : company.accounts) {
            if (a.name == "仮受消費税") received = a.kcode;
            if (a.name == "仮払消費税") paid = a.kcode;
        }
        TFbQuery q(tr);
        q.SetSQL("SELECT S.PERIOD, M.TAISHAKU, M.KCODE, M.HCODE, M.KINGAKU, M.ZEIGAKU, M.ZEIKUBUN"
                 " FROM SIWAKE S JOIN SIWAKE_MEISAI M ON M.SEQNO = S.SEQNO WHERE S.DELFLG = 0");
        for (q.Open(); !q.Eof(); q.Next()) {
            // PERIOD starts at 1, the arrays at 0.
            const int p = q.FieldByName("PERIOD").AsInteger() - 1;
            const bool debit = q.FieldByName("TAISHAKU").AsInteger() == 1;
            const std::string kcode = q.FieldByName("KCODE").AsString();
            const std::string hcode = q.FieldByName("HCODE").AsString();
            int64_t amount = q.FieldByName("KINGAKU").AsMoney();
            const int64_t tax = q.FieldByName("ZEIGAKU").AsMoney();
            const int kind = q.FieldByName("ZEIKUBUN").AsInteger();
            // Only lines with a tax kind move their tax: kind 1 goes to the received account and
            // any other nonzero kind to the paid one, always under hcode " ". A debit of 11000
            // with 1000 tax of kind 2 puts 10000 on its own account and 1000 on the paid account's
            // blank sub-account, both as debits.
            if (taxMode == 1 && kind != 0) {
                amount -= tax;
                Add(kind == 1 ? received : paid, " ", p, debit, tax);
            }
            Add(kcode, hcode, p, debit, amount);
        }
        // Openings add their first value to both the sub-account and the account.
        for (const TSampleAmounts& o : company.openings) {
            sub_[{o.kcode, o.hcode}].kaisizan += o.values[0];
            account_[o.kcode].kaisizan += o.values[0];
        }
    }

    // Both accessors use operator[], so a code with no lines or openings returns all zeros. That
    // is why they are not const.
    const TExpected& Account(const std::string& kcode) { return account_[kcode]; }
    const TExpected& Sub(const std::string& kcode, const std::string& hcode) { return sub_[{kcode, hcode}]; }

private:
    // Every amount goes to the sub-account and to its account, so each account holds the sum of
    // its sub-accounts.
    void Add(const std::string& kcode, const std::string& hcode, int p, bool debit, int64_t amount)
    {
        (debit ? sub_[{kcode, hcode}].kar : sub_[{kcode, hcode}].kas)[p] += amount;
        (debit ? account_[kcode].kar : account_[kcode].kas)[p] += amount;
    }

    std::map<std::string, TExpected> account_;
    std::map<std::pair<std::string, std::string>, TExpected> sub_;
};

// Requires at least one row. Account rows are compared with account totals, the others with their
// (kcode, hcode) totals.
void ExpectMatches(const std::vector<TTbRow>& rows, TJournalTotals& totals)
{
    ASSERT_FALSE(rows.empty());
    for (const TTbRow& r : rows) {
        const TExpected& e = r.IsAccountRow() ? totals.Account(r.kcode) : totals.Sub(r.kcode, r.hcode);
        EXPECT_EQ(r.kaisizan, e.kaisizan) << r.usercode << " [" << r.hcode << "]";
        for (int p = 0; p < 16; ++p) {
            EXPECT_EQ(r.kar[p], e.kar[p]) << r.usercode << " [" << r.hcode << "] debit of period " << p + 1;
            EXPECT_EQ(r.kas[p], e.kas[p]) << r.usercode << " [" << r.hcode << "] credit of period " << p + 1;
        }
    }
}

std::vector<TTbRow> WholeCompany(TFbTransaction& tr, int taxMode)
{
    // Empty branch and branch-group arguments select the whole company.
    return ReadTrialBalance(tr, "SELECT * From SP_SISANHYO( :TAX, '' ,'' ) ",
                            [&](TFbQuery& q) { q.ParamByName("TAX").SetInteger(taxMode); });
}

class TrialBalanceTest : public ::testing::TestWithParam<int> {
protected:
    // Built once for every test of the suite and freed after the last one, so each test must leave
    // it unchanged.
    static void SetUpTestSuite() { company_ = std::make_unique<TSampleCompanyDb>(0); }
    static void TearDownTestSuite() { company_.reset(); }
    static std::unique_ptr<TSampleCompanyDb> company_;
};
std::unique_ptr<TSampleCompanyDb> TrialBalanceTest::company_;

TEST_P(TrialBalanceTest, EveryPeriodOfEveryAccountAndSubAccountEqualsItsJournalLines)
{
    auto tr = Snapshot(company_->db);
    // The expected totals and the procedure read the same snapshot, so both see the same journal.
    TJournalTotals totals(*tr, company_->set.company, GetParam());
    ExpectMatches(WholeCompany(*tr, GetParam()), totals);
}

TEST_P(TrialBalanceTest, DebitsEqualCreditsInEveryPeriod)
{
    auto tr = Snapshot(company_->db);
    const std::vector<TTbRow> rows = WholeCompany(*tr, GetParam());
    std::array<int64_t, 16> debit{}, credit{};
    // Only account rows are summed; sub rows repeat amounts their account already holds.
    for (const TTbRow& r : rows)
        if (r.IsAccountRow())
            for (int p = 0; p < 16; ++p) {
                debit[p] += r.kar[p];
                credit[p] += r.kas[p];
            }
    int64_t all = 0;
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(debit[p], credit[p]) << "period " << p + 1;
        all += debit[p];
    }
    // Guards against an empty journal passing with all zeros.
    EXPECT_GT(all, 0);
    // Every period, the adjustment periods included, has bookings.
    for (int p = 0; p < 16; ++p)
        EXPECT_GT(debit[p], 0) << "period " << p + 1;
}

INSTANTIATE_TEST_SUITE_P(TaxIncludedAndExcluded, TrialBalanceTest, ::testing::Values(0, 1));

TEST_F(TrialBalanceTest, TaxModeMovesTheTaxOfEveryLineOntoTheTaxAccounts)
{
    auto tr = Snapshot(company_->db);
    const std::vector<TTbRow> gross = WholeCompany(*tr, 0);
    const std::vector<TTbRow> net = WholeCompany(*tr, 1);
    // Rows are paired by position, so both modes must return the same rows in the same order.
    ASSERT_EQ(gross.size(), net.size());
    int64_t sales = 0, received = 0, receivedGross = 0;
    for (size_t i = 0; i < gross.size(); ++i) {
        if (!gross[i].IsAccountRow())
            continue;
        for (int p = 0; p < 16; ++p) {
            // What the sales account loses in net mode is the tax moved off its credits, and that
            // must come to more than zero.
            if (gross[i].kname == "売上高") sales += gross[i].kas[p] - net[i].kas[p];
            if (gross[i].kname == "仮受消費税") {
                received += net[i].kas[p];
                receivedGross += gross[i].kas[p];
            }
        }
    }
    EXPECT_GT(sales, 0);
    EXPECT_EQ(receivedGross, 0);  // the journal books no tax on the suspense account itself
    EXPECT_GE(received, sales);   // it also takes the tax of other taxed sales (雑収入)
}

TEST_F(TrialBalanceTest, AccountsComeInGroupAndCodeOrderEachFollowedByItsSubAccounts)
{
    auto tr = Snapshot(company_->db);
    const std::vector<TTbRow> rows = WholeCompany(*tr, 0);
    std::map<std::string, std::vector<std::string>> registered;
    for (const TSampleSubAccount& s : company_->set.company.subAccounts)
        registered[s.kcode].push_back(s.hcode);

    // Starts empty, so the first key always compares greater.
    std::pair<std::string, std::string> previous;
    bool sawBlankRow = false, sawAccountWithoutBlankRow = false;
    for (size_t i = 0; i < rows.size();) {
        const TTbRow& account = rows[i];
        ASSERT_TRUE(account.IsAccountRow()) << "row " << i << " should be an account row";
        EXPECT_EQ(account.hname, "");
        const std::pair<std::string, std::string> key{account.groupM1, account.usercode};
        // Keys must rise strictly, so a repeated account, or one out of group or code order,
        // fails.
        EXPECT_LT(previous, key) << account.usercode;
        previous = key;
        // Accounts with no registered sub-accounts get an empty list here.
        const std::vector<std::string>& subs = registered[account.kcode];
        EXPECT_EQ(account.hojcnt, static_cast<int>(subs.size())) << account.usercode;
        ++i;
        std::vector<std::string> seen;
        while (i < rows.size() && !rows[i].IsAccountRow()) {
            EXPECT_EQ(rows[i].kcode, account.kcode);
            seen.push_back(rows[i].hcode);
            ++i;
        }
        // The blank sub-account " " comes first when present, carries the account's name and is
        // not one of the registered sub-accounts.
        if (!seen.empty() && seen.front() == " ") {
            sawBlankRow = true;
            EXPECT_EQ(rows[i - seen.size()].hname, account.kname);
            seen.erase(seen.begin());
        } else if (!subs.empty()) {
            sawAccountWithoutBlankRow = true;
        }
        EXPECT_EQ(seen, subs) << account.usercode;  // registered sub-accounts in code order
    }
    EXPECT_TRUE(sawBlankRow);
    // The company must have both cases, or the checks above would not be exercised.
    EXPECT_TRUE(sawAccountWithoutBlankRow);
}

TEST_F(TrialBalanceTest, BlankRowAppearsOnlyWhenAmountsWithoutSubAccountAreNotAllZero)
{
    auto tr = Snapshot(company_->db);
    for (const TTbRow& r : WholeCompany(*tr, 0)) {
        if (r.hcode != " ")
            continue;
        // Becomes nonzero if the opening or any period's amount is nonzero.
        int64_t any = r.kaisizan != 0;
        for (int p = 0; p < 16; ++p)
            any |= r.kar[p] != 0 || r.kas[p] != 0;
        EXPECT_TRUE(any) << r.usercode;
    }
    // The same account without its blank-code amounts loses the row.
    TFbTransaction write(company_->db, {"write", "concurrency", "nowait"});
    write.StartTransaction();
    TFbQuery q(write);
    // Marks as deleted every journal that has a blank-code line on account 616.
    q.SetSQL("UPDATE SIWAKE SET DELFLG = 1 WHERE SEQNO IN (SELECT M.SEQNO FROM SIWAKE_MEISAI M JOIN KAMOKUMST K"
             " ON K.KCODE = M.KCODE WHERE K.USERCODE = '616' AND M.HCODE = ' ')");
    q.ExecSQL();
    // Guards against the update matching nothing and the check passing trivially.
    ASSERT_GT(q.RowsAffected(), 0);
    bool blankOf616 = false;
    // Reads in the write transaction, so it sees that transaction's own uncommitted change.
    for (const TTbRow& r : WholeCompany(write, 0))
        blankOf616 = blankOf616 || (r.usercode == "616" && r.hcode == " ");
    EXPECT_FALSE(blankOf616);
    write.Rollback();
}

TEST_F(TrialBalanceTest, TotalsFollowEveryChangeOfTheJournal)
{
    TFbTransaction write(company_->db, {"write", "concurrency", "nowait"});
    write.StartTransaction();
    TFbQuery q(write);
    // Each statement changes the journal in a different way. The expected totals are then
    // recomputed from the changed tables, so any change the procedure misses shows up as a
    // mismatch.
    for (const char* change : {
             "UPDATE SIWAKE SET PERIOD = 16 WHERE SEQNO = 3",                 // moved to the year-end adjustment
             "UPDATE SIWAKE SET DELFLG = 1 WHERE SEQNO = 5",                  // deleted, kept
             "UPDATE SIWAKE SET DELFLG = 1 WHERE SEQNO = 6",
             "UPDATE SIWAKE SET DELFLG = 0 WHERE SEQNO = 6",                  // and restored
             "DELETE FROM SIWAKE WHERE SEQNO = 7",                            // removed with its lines
             "UPDATE SIWAKE_MEISAI SET KINGAKU = KINGAKU + 1 WHERE SEQNO = 9",  // both sides changed
             "UPDATE SIWAKE_MEISAI SET HCODE = ' ' WHERE SEQNO = 10 AND KCODE IN"
             " (SELECT KCODE FROM KAMOKUMST WHERE USERCODE IN ('113', '616'))",
         }) {
        q.SetSQL(change);
        q.ExecSQL();
    }
    for (int tax : {0, 1}) {
        TJournalTotals totals(write, company_->set.company, tax);
        ExpectMatches(WholeCompany(write, tax), totals);
    }
    // Rolling back restores the shared company for later tests.
    write.Rollback();
}

TEST_F(TrialBalanceTest, AUnregisteredSubAccountIsRefused)
{
    TFbTransaction write(company_->db, {"write", "concurrency", "nowait"});
    write.StartTransaction();
    TFbQuery q(write);
    q.SetSQL("UPDATE SIWAKE_MEISAI SET HCODE = 'XYZ' WHERE SEQNO = 2 AND LINENO = 1");
    // The change must fail because XYZ is not a registered sub-account.
    EXPECT_THROW(q.ExecSQL(), EFbError);
    write.Rollback();
}

// Keeps only account rows, keyed by kcode.
std::map<std::string, TTbRow> AccountsOf(const std::vector<TTbRow>& rows)
{
    std::map<std::string, TTbRow> accounts;
    for (const TTbRow& r : rows)
        if (r.IsAccountRow())
            accounts[r.kcode] = r;
    return accounts;
}

TEST_F(TrialBalanceTest, BranchesAndBranchGroupsSplitTheWholeCompany)
{
    auto tr = Snapshot(company_->db);
    auto branch = [&](const std::string& scode, const std::string& group) {
        return AccountsOf(ReadTrialBalance(*tr, "SELECT * From SP_SISANHYO( :TAX, :SCODE , :SITENGROUP ) ",
                                           [&](TFbQuery& q) {
                                               q.ParamByName("TAX").SetInteger(0);
                                               q.ParamByName("SCODE").SetString(scode);
                                               q.ParamByName("SITENGROUP").SetString(group);
                                           }));
    };
    auto whole = AccountsOf(WholeCompany(*tr, 0));
    auto head = branch("001", "");
    auto osaka = branch("002", "");
    auto group = branch("", "G1");
    int64_t osakaSales = 0;
    for (auto& [kcode, w] : whole) {
        // operator[] gives zeros for an account a branch has no row for.
        EXPECT_EQ(w.kaisizan, head[kcode].kaisizan + osaka[kcode].kaisizan);
        for (int p = 0; p < 16; ++p) {
            EXPECT_EQ(w.kar[p], head[kcode].kar[p] + osaka[kcode].kar[p]) << w.usercode;
            EXPECT_EQ(w.kas[p], head[kcode].kas[p] + osaka[kcode].kas[p]) << w.usercode;
            // Branch group G1 must cover every debit of the whole company.
            EXPECT_EQ(w.kar[p], group[kcode].kar[p]);
            if (w.kname == "売上高") osakaSales += osaka[kcode].kas[p];
        }
    }
    // Branch 002 must have sales of its own, or the split would prove little.
    EXPECT_GT(osakaSales, 0);
}

TEST_F(TrialBalanceTest, AllocationDistributesTheCommonDepartmentByItsRates)
{
    auto tr = Snapshot(company_->db);
    auto department = [&](const std::string& bcode, int haibun) {
        return AccountsOf(
            ReadTrialBalance(*tr, "SELECT * From SP_SISANHYO_BUMON(  :TAX, :HAIBUN,  :SCODE, :BCODE ) ", [&](TFbQuery& q) {
                q.ParamByName("TAX").SetInteger(0);
                q.ParamByName("HAIBUN").SetInteger(haibun);
                q.ParamByName("SCODE").SetString("");
                q.ParamByName("BCODE").SetString(bcode);
            }));
    };
    const auto common = department("00", 0);
    const auto sales = department("10", 0);
    const auto salesAllocated = department("10", 1);
    const auto commonAllocated = department("00", 1);
    std::map<std::string, std::map<std::string, TTbRow>> allocated, own;
    for (const char* b : {"10", "20", "30"}) {
        allocated[b] = department(b, 1);
        own[b] = department(b, 0);
    }

    int64_t shared = 0;
    for (const auto& [kcode, c] : common) {
        for (int p = 0; p < 16; ++p) {
            // Department 10 has 50 %: its own amounts plus half of "00", cut to the ten-thousandth.
            EXPECT_EQ(salesAllocated.at(kcode).kar[p], sales.at(kcode).kar[p] + c.kar[p] * 50 / 100) << c.usercode;
            // Nothing is lost: the departments and what "00" keeps add up to the undistributed amounts.
            int64_t sum = commonAllocated.at(kcode).kas[p];
            int64_t before = c.kas[p];
            for (const char* b : {"10", "20", "30"}) {
                sum += allocated[b].at(kcode).kas[p];
                before += own[b].at(kcode).kas[p];
            }
            EXPECT_EQ(sum, before) << c.usercode;
            shared += c.kar[p];
        }
    }
    EXPECT_GT(shared, 0);
}

TEST_F(TrialBalanceTest, DepartmentTotalOfOneDepartmentCoversAllBranches)
{
    auto tr = Snapshot(company_->db);
    auto viaBumon = AccountsOf(ReadTrialBalance(*tr, "SELECT * FROM SP_SISANHYO_BUMON( :TAX, :HAIBUN,  :SCODE, :BCODE) ",
                                                [&](TFbQuery& q) {
                                                    q.ParamByName("TAX").SetInteger(1);
                                                    q.ParamByName("HAIBUN").SetInteger(0);
                                                    q.ParamByName("SCODE").SetString("");
                                                    q.ParamByName("BCODE").SetString("20");
                                                }));
    auto viaGokei = AccountsOf(ReadTrialBalance(*tr, "SELECT * FROM SP_SISANHYO_BUMONGOKEI( :TAX, :BCODE ) ",
                                                [&](TFbQuery& q) {
                                                    q.ParamByName("TAX").SetInteger(1);
                                                    q.ParamByName("BCODE").SetString("20");
                                                }));
    // Both procedures must return the same accounts before their debits are compared.
    ASSERT_EQ(viaBumon.size(), viaGokei.size());
    for (auto& [kcode, r] : viaBumon)
        EXPECT_EQ(r.kar, viaGokei[kcode].kar) << r.usercode;
}

TEST_F(TrialBalanceTest, LayoutFormsReturnAccountsWithTheirLineNumbers)
{
    auto tr = Snapshot(company_->db);
    std::map<std::string, int> a4Line;
    for (const TSampleAccount& a : company_->set.company.accounts)
        a4Line[a.kcode] = a.ext1A4;
    TFbQuery q(*tr);
    q.SetSQL("SELECT * From SP_SISANHYO_A4( :TAX, '' , '' ) ");
    q.ParamByName("TAX").SetInteger(0);
    int rows = 0;
    // Only account rows come back, each with the A4 line registered for it.
    for (q.Open(); !q.Eof(); q.Next(), ++rows) {
        EXPECT_EQ(q.FieldByName("HCODE").AsString(), "");
        EXPECT_EQ(q.FieldByName("MSTREC").AsInteger(), a4Line[q.FieldByName("KCODE").AsString()]);
        EXPECT_GE(q.FieldByName("SUBREC").AsInteger(), 1);
    }
    EXPECT_EQ(rows, static_cast<int>(company_->set.company.accounts.size()));
}

TEST_F(TrialBalanceTest, ClosingFormCarriesThePreviousYearThatEndsInThisYearsOpening)
{
    auto tr = Snapshot(company_->db);
    TFbQuery q(*tr);
    q.SetSQL("SELECT * FROM SP_SISANHYO_KESSAN( :TAX , :ZENTAX ) ");
    q.ParamByName("TAX").SetInteger(0);
    q.ParamByName("ZENTAX").SetInteger(-1);
    // The retained earnings are the exception: they start the year with the previous year's profit.
    int balanceSheetAccounts = 0;
    int64_t previousProfit = 0, retainedEnd = 0, retainedOpening = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        // Rows of group 9900 are left out entirely.
        if (q.FieldByName("GROUPM1").AsString() == "9900")
            continue;
        int64_t end = q.FieldByName("KISHU1").AsMoney();
        // Adds KISHU1 and ZANM00 to ZANM15 to reach the year-end figure. For example, i = 3 reads
        // "ZANM03" and i = 12 reads "ZANM12".
        for (int i = 15; i >= 0; --i)
            end += q.FieldByName(std::string("ZANM") + (i < 10 ? "0" : "") + std::to_string(i)).AsMoney();
        const bool accountRow = q.FieldByName("HCODE").AsString().empty();
        const int dac = q.FieldByName("TAISHAKU").AsInteger();
        if (q.FieldByName("BSPL").AsString() != "B") {
            if (accountRow)
                previousProfit += dac == 2 || dac == 3 ? end : -end;
            continue;
        }
        // Accounts of group 3340 are checked only in total, against the profit.
        if (q.FieldByName("GROUPM2").AsString() == "3340") {
            if (accountRow) {
                retainedEnd += end;
                retainedOpening += q.FieldByName("KAISIZAN").AsMoney();
            }
            continue;
        }
        // Every other balance-sheet row, sub rows included, must close at this year's KAISIZAN,
        // and KISHU0 must equal it too.
        EXPECT_EQ(end, q.FieldByName("KAISIZAN").AsMoney()) << q.FieldByName("USERCODE").AsString();
        EXPECT_EQ(q.FieldByName("KISHU0").AsMoney(), q.FieldByName("KAISIZAN").AsMoney());
        ++balanceSheetAccounts;
    }
    EXPECT_GT(balanceSheetAccounts, 10);
    EXPECT_NE(previousProfit, 0);
    // The retained earnings open at last year's close plus last year's profit.
    EXPECT_EQ(retainedEnd + previousProfit, retainedOpening);
}

TEST_F(TrialBalanceTest, PastYearsAndBudgetsComeBackPerAccount)
{
    const TSampleCompany& c = company_->set.company;
    std::map<std::pair<int, std::string>, std::vector<int64_t>> past;  // (year, kcode) -> KISHU, ZAN01..16
    for (const auto& [nendo, rows] : c.pastYears)
        for (const TSampleAmounts& r : rows) {
            // Sub rows of the same account and year add up into one expected row of 17 values:
            // index 0 for KISHU, and 1 to 16 for ZAN01 to ZAN16.
            std::vector<int64_t>& sum = past[{nendo, r.kcode}];
            sum.resize(17);
            for (int i = 0; i < 17; ++i) sum[i] += r.values[i];
        }
    auto tr = Snapshot(company_->db);
    TFbQuery q(*tr);
    q.SetSQL("SELECT * FROM SP_KANENDO_ZANDAKA(:TAX, '', '')");
    q.ParamByName("TAX").SetInteger(0);
    int accountRows = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        if (!q.FieldByName("HCODE").AsString().empty())
            continue;
        // An account without past figures (諸口) comes back with zeros.
        std::vector<int64_t> expected(17, 0);
        const auto it = past.find({q.FieldByName("NENDO").AsInteger(), q.FieldByName("KCODE").AsString()});
        if (it != past.end()) {
            expected = it->second;
            ++accountRows;
        }
        EXPECT_EQ(q.FieldByName("KISHU").AsMoney(), expected[0]);
        for (int p = 1; p <= 16; ++p)
            EXPECT_EQ(q.FieldByName(std::string("ZAN") + (p < 10 ? "0" : "") + std::to_string(p)).AsMoney(), expected[p]);
    }
    q.Close();
    // Every (year, account) pair with history must have come back as an account row.
    EXPECT_EQ(accountRows, static_cast<int>(past.size()));  // both years of every account with history

    std::map<std::string, int64_t> budget;
    // Only the sum of the two fields is compared, so the split between them is not checked.
    for (const TSampleAmounts& b : c.budgets) budget[b.kcode] += b.values[14] + b.values[29];
    q.SetSQL("SELECT KCODE, HCODE, YOSAN15, YOSAN215 FROM SP_YOSAN(:TAX, '', '')");
    q.ParamByName("TAX").SetInteger(0);
    int budgets = 0;
    for (q.Open(); !q.Eof(); q.Next())
        if (q.FieldByName("HCODE").AsString().empty() && budget.count(q.FieldByName("KCODE").AsString())) {
            EXPECT_EQ(q.FieldByName("YOSAN15").AsMoney() + q.FieldByName("YOSAN215").AsMoney(),
                      budget[q.FieldByName("KCODE").AsString()]);
            ++budgets;
        }
    EXPECT_EQ(budgets, static_cast<int>(budget.size()));
}

}  // namespace
}  // namespace rendo::test
