/*
 * Builds the reference figures from two queries inside one transaction. The first records each
 * in-use account's direction, group, balance-sheet or profit side and whether it has sub-accounts.
 * The second sums openings and journal movements per account and sub-account, split into before
 * the range and within it. Each account then totals its sub-accounts, and every account of group
 * 3340 is overwritten with the figure that balances the sheet. ExpectAgreesWithBooks walks a
 * calculated table row by row against these maps and checks that its set of accounts matches
 * exactly.
 */
#pragma once
// What the books say: balances computed by the tests themselves from the journal lines and the
// opening balances of a company database, to hold the engine's figures against.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "TBalance.h"

namespace rendo::test {

//! Which part of the books: a branch or branch group, a department or department group ('' = all).
struct TBookFilter {
    // Each field is bound to a query parameter. An empty one makes its condition true through the
    // CAST(...) = '' test, so it filters nothing.
    std::string scode, sgroup, bcode, bgroup;
};

// Range figures in an account's own direction: close is open plus the net of debit and credit as
// Net reckons it.
struct TFigures {
    Money open, debit, credit, close;
};

struct TBookBalances {
    // Tax amounts moved to tax accounts are keyed with HCODE ' '.
    std::map<std::pair<std::string, std::string>, TFigures> subs;  // (KCODE, HCODE)
    // Each entry sums the subs entries of its KCODE, except accounts of group 3340, which hold the
    // balancing figure instead.
    std::map<std::string, TFigures> accounts;
    // DAC per KCODE, where 1 and 4 are treated as debit-natured. This map also serves as the list
    // of accounts in use.
    std::map<std::string, int> direction;
    std::map<std::string, bool> hasSubAccounts;
    std::map<std::string, std::string> group;  // GROUPM2
    std::map<std::string, std::string> bspl;
};

// Example: direction 3 with debits of 10 and credits of 887 nets to 877, and direction 1 with
// debits of 300 and credits of 50 nets to 250.
inline Money Net(int dir, Money debit, Money credit) { return dir == 1 || dir == 4 ? debit - credit : credit - debit; }

// The journal's own figures for periods s..e: opening balances plus the lines of the entries
// that are not deleted, with the tax of each line moved to the tax accounts when tax is excluded.
// Nothing of the trial-balance procedures or of their totals table is read.
inline TBookBalances FromTheBooks(TFbDatabase& db, int taxMode, int s, int e, const TBookFilter& filter = {}) {
    TFbTransaction tr(db, {"concurrency", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    TBookBalances books;
    // USE = 1 and GROUPM1 <> '9900' decide which accounts count as in use. SUBS counts master
    // sub-accounts, whether or not they have movements.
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

    // Three branches feed the same columns. The first carries the opening balances. The second
    // carries each non-deleted journal line up to period E, with its tax taken off when TAX = 1.
    // The third, only when TAX = 1, adds that tax again under the tax account chosen by ZEIKUBUN
    // (1 for received, any other positive value for paid). Lines before S go to the BEFORE columns
    // and the rest to RANGE. For example, an in-range tax-excluded debit of 1100 with tax of 100
    // and ZEIKUBUN 2 adds 1000 to its account and 100 to the paid-tax account.
    q.SetSQL(R"(
SELECT X.KCODE, X.HCODE, SUM(X.OPENING) AS OPENING, SUM(X.DR_BEFORE) AS DR_BEFORE,
       SUM(X.CR_BEFORE) AS CR_BEFORE, SUM(X.DR_RANGE) AS DR_RANGE, SUM(X.CR_RANGE) AS CR_RANGE
  FROM (
    SELECT O.KCODE, O.HCODE, CAST(O.KAISIZAN AS NUMERIC(18,4)) AS OPENING,
           CAST(0 AS NUMERIC(18,4)) AS DR_BEFORE, CAST(0 AS NUMERIC(18,4)) AS CR_BEFORE,
           CAST(0 AS NUMERIC(18,4)) AS DR_RANGE, CAST(0 AS NUMERIC(18,4)) AS CR_RANGE
      FROM KAISIZAN O
     WHERE (CAST(:SCODE AS VARCHAR(10)) = '' OR O.SCODE = :SCODE)
       AND (CAST(:SGROUP AS VARCHAR(10)) = '' OR O.SCODE IN (SELECT G.SCODE FROM SISETUGROUPLIST G WHERE G.GCODE = :SGROUP))
       AND (CAST(:BCODE AS VARCHAR(10)) = '' OR O.BCODE = :BCODE)
       AND (CAST(:BGROUP AS VARCHAR(10)) = '' OR O.BCODE IN (SELECT G.BCODE FROM GROUPLIST G WHERE G.GCODE = :BGROUP))
    UNION ALL
    SELECT M.KCODE, M.HCODE, 0,
           IIF(M.TAISHAKU = 1 AND S.PERIOD < :S, M.KINGAKU - IIF(:TAX = 1, M.ZEIGAKU, 0), 0),
           IIF(M.TAISHAKU = 2 AND S.PERIOD < :S, M.KINGAKU - IIF(:TAX = 1, M.ZEIGAKU, 0), 0),
           IIF(M.TAISHAKU = 1 AND S.PERIOD >= :S, M.KINGAKU - IIF(:TAX = 1, M.ZEIGAKU, 0), 0),
           IIF(M.TAISHAKU = 2 AND S.PERIOD >= :S, M.KINGAKU - IIF(:TAX = 1, M.ZEIGAKU, 0), 0)
      FROM SIWAKE_MEISAI M JOIN SIWAKE S ON S.SEQNO = M.SEQNO
     WHERE S.DELFLG = 0 AND S.PERIOD <= :E
       AND (CAST(:SCODE AS VARCHAR(10)) = '' OR M.SCODE = :SCODE)
       AND (CAST(:SGROUP AS VARCHAR(10)) = '' OR M.SCODE IN (SELECT G.SCODE FROM SISETUGROUPLIST G WHERE G.GCODE = :SGROUP))
       AND (CAST(:BCODE AS VARCHAR(10)) = '' OR M.BCODE = :BCODE)
       AND (CAST(:BGROUP AS VARCHAR(10)) = '' OR M.BCODE IN (SELECT G.BCODE FROM GROUPLIST G WHERE G.GCODE = :BGROUP))
    UNION ALL
    SELECT A.KCODE, ' ', 0,
           IIF(M.TAISHAKU = 1 AND S.PERIOD < :S, M.ZEIGAKU, 0),
           IIF(M.TAISHAKU = 2 AND S.PERIOD < :S, M.ZEIGAKU, 0),
           IIF(M.TAISHAKU = 1 AND S.PERIOD >= :S, M.ZEIGAKU, 0),
           IIF(M.TAISHAKU = 2 AND S.PERIOD >= :S, M.ZEIGAKU, 0)
      FROM SIWAKE_MEISAI M JOIN SIWAKE S ON S.SEQNO = M.SEQNO
      JOIN ACCDEF2 A ON A.KNAME = IIF(M.ZEIKUBUN = 1, :RECEIVED, :PAID)
     WHERE :TAX = 1 AND M.ZEIKUBUN > 0 AND S.DELFLG = 0 AND S.PERIOD <= :E
       AND (CAST(:SCODE AS VARCHAR(10)) = '' OR M.SCODE = :SCODE)
       AND (CAST(:SGROUP AS VARCHAR(10)) = '' OR M.SCODE IN (SELECT G.SCODE FROM SISETUGROUPLIST G WHERE G.GCODE = :SGROUP))
       AND (CAST(:BCODE AS VARCHAR(10)) = '' OR M.BCODE = :BCODE)
       AND (CAST(:BGROUP AS VARCHAR(10)) = '' OR M.BCODE IN (SELECT G.BCODE FROM GROUPLIST G WHERE G.GCODE = :BGROUP))
  ) X
 GROUP BY X.KCODE, X.HCODE)");
    q.ParamByName("S").SetInteger(s);
    q.ParamByName("E").SetInteger(e);
    q.ParamByName("TAX").SetInteger(taxMode);
    // These names are matched against ACCDEF2.KNAME to find the two tax accounts.
    q.ParamByName("RECEIVED").SetString("仮受消費税");
    q.ParamByName("PAID").SetString("仮払消費税");
    q.ParamByName("SCODE").SetString(filter.scode);
    q.ParamByName("SGROUP").SetString(filter.sgroup);
    q.ParamByName("BCODE").SetString(filter.bcode);
    q.ParamByName("BGROUP").SetString(filter.bgroup);
    for (q.Open(); !q.Eof(); q.Next()) {
        const std::string kcode = q.FieldByName("KCODE").AsString();
        const auto dir = books.direction.find(kcode);
        // Skips both the sub-account entry and its share of the account total.
        if (dir == books.direction.end()) continue;  // an account that is not in use
        TFigures f;
        // The opening is the stored opening plus every movement before s, taken in the account's
        // direction. For example, direction 1 with an opening of 1000 and 300 of debits and 50 of
        // credits before s opens at 1250.
        f.open = Money::FromRaw(q.FieldByName("OPENING").AsMoney()) +
                 Net(dir->second, Money::FromRaw(q.FieldByName("DR_BEFORE").AsMoney()),
                     Money::FromRaw(q.FieldByName("CR_BEFORE").AsMoney()));
        f.debit = Money::FromRaw(q.FieldByName("DR_RANGE").AsMoney());
        f.credit = Money::FromRaw(q.FieldByName("CR_RANGE").AsMoney());
        f.close = f.open + Net(dir->second, f.debit, f.credit);
        // GROUP BY makes each (KCODE, HCODE) pair arrive once, so plain assignment loses nothing.
        books.subs[{kcode, q.FieldByName("HCODE").AsString()}] = f;
        TFigures& a = books.accounts[kcode];
        // Account totals accumulate over their sub-accounts, starting from the zero figures
        // operator[] creates.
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
    // Each group-3340 account gets the same open and close. Its credit is set so that close = open
    // + credit - debit holds, as for a credit-natured account; with open 0, close 100 and no
    // debits, the credit is 100.
    for (const auto& [kcode, group] : books.group) {
        if (group != "3340") continue;
        TFigures& figures = books.accounts[kcode];
        figures.open = open;
        figures.close = close;
        figures.credit = close - open + figures.debit;
    }
    return books;
}

// The table's four values are compared one by one with the book figures in the third argument, and
// each failure is labelled with the field that differs.
inline void ExpectFigures(const char* what, const std::string& code, const TFigures& books, Money open, Money debit,
                   Money credit, Money close) {
    EXPECT_EQ(open, books.open) << what << " " << code << " OPENBAL";
    EXPECT_EQ(debit, books.debit) << what << " " << code << " DEBITSUM";
    EXPECT_EQ(credit, books.credit) << what << " " << code << " CREDITSUM";
    EXPECT_EQ(close, books.close) << what << " " << code << " CLOSEBAL";
}


//! Compares every account and sub-account of a loaded and calculated table with the books, and
//! checks that every account in use is there once and no sub-account with figures is missing.
inline void ExpectAgreesWithBooks(const TBalanceTable& balances, const TBookBalances& books) {
    // Counts table rows per KCODE, so the checks below can prove each account in use appears
    // exactly once.
    std::map<std::string, int> seen;
    for (const TBALANCE& row : balances) {
        const std::string& kcode = row.KMKREC.KCODE;
        // Rows without a KCODE, such as total rows, have no book figures and are passed over.
        if (kcode.empty()) continue;
        ++seen[kcode];
        // An account with neither an opening nor movements has no entry in the books, so it is
        // held against zero figures.
        ExpectFigures("account", row.KMKREC.USERCODE, books.accounts.count(kcode) ? books.accounts.at(kcode) : TFigures{},
                      row.OPENBAL, row.DEBITSUM, row.CREDITSUM, row.CLOSEBAL);
        // The ASSERT ends this function at the first row whose count and list disagree, before any
        // of its sub-accounts is read.
        ASSERT_EQ(static_cast<size_t>(row.HOJCNT), row.HOJLIST.size());
        std::set<std::string> codes;
        for (const THOJOUTIWAKE& sub : row.HOJLIST) {
            codes.insert(sub.HCODE);
            const auto it = books.subs.find({kcode, sub.HCODE});
            ExpectFigures("sub-account", row.KMKREC.USERCODE + "-" + sub.HCODE,
                          it == books.subs.end() ? TFigures{} : it->second, sub.OPENBAL, sub.DEBITSUM, sub.CREDITSUM,
                          sub.CLOSEBAL);
        }
        // at throws for an account the first query did not return, and gtest reports that as a
        // failure.
        if (books.hasSubAccounts.at(kcode)) {
            for (const auto& [key, figures] : books.subs) {
                // A sub-account that the books have but the table lacks passes only if it has no
                // opening and no movements.
                if (key.first != kcode || codes.count(key.second)) continue;
                EXPECT_TRUE(figures.open.IsZero() && figures.debit.IsZero() && figures.credit.IsZero())
                    << "sub-account " << row.KMKREC.USERCODE << "-" << key.second << " is missing";
            }
        }
    }
    // operator[] inserts a zero into seen for an account the table lacks, which fails here. A
    // table account outside the books leaves seen larger than direction, which fails the size
    // check below.
    for (const auto& [kcode, dir] : books.direction) EXPECT_EQ(seen[kcode], 1) << kcode;
    EXPECT_EQ(seen.size(), books.direction.size());
}

}  // namespace rendo::test
