/*
 * Loads the two previous fiscal years, and optionally the current year's budgets, onto a balance
 * table whose rows a trial-balance fill has already laid out. Account rows are first indexed by
 * code and their past indices cleared. ForEachStatement then picks the past-year or budget
 * statement for the scope, binds it and opens it, and a reader walks its rows, finding or
 * appending the account or sub-account and adding the amounts in. Every read adds, so statements
 * run for several departments sum up. BuildPeriodTotals runs afterwards, and only when the
 * snapshot body has finished.
 */
#include "PastAndBudgetLoad.h"

#include <cstdio>
#include <functional>
#include <map>

#include "BalanceTables.h"
#include "CalcPeriodBalances.h"
#include "FbQuery.h"
#include "PeriodModel.h"
#include "TrialBalanceRows.h"

namespace rendo {

namespace {

std::string Column(const char* prefix, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", prefix, n);
    return name;
}

// Where a result row of the past-year or budget statements belongs: its account row and, for a
// sub-account row, the sub-account (appended when the current year has none of that code).
struct TTarget {
    TBALANCE* row = nullptr;
    THOJOUTIWAKE* sub = nullptr;
};

// Looks up the account row by code; an unknown code gives no row, and the caller skips the
// statement row. With a sub-account code, the last entry in HOJLIST carrying it is taken. If none
// does, one is appended with the statement's code and name, and HOJCNT follows the new list size.
TTarget FindTarget(TBalanceTable& b, const std::map<std::string, int>& rowOfCode, const std::string& kcode,
                   const std::string& hcode, const std::string& hname) {
    TTarget target;
    const auto it = rowOfCode.find(kcode);
    if (it == rowOfCode.end()) return target;
    target.row = &b[static_cast<size_t>(it->second)];
    if (hcode.empty()) return target;
    for (auto& sub : target.row->HOJLIST)
        if (sub.HCODE == hcode) target.sub = &sub;
    if (!target.sub) {
        THOJOUTIWAKE& added = target.row->HOJLIST.emplace_back();
        added.HCODE = hcode;
        added.HNAME = hname;
        target.row->HOJCNT = static_cast<int32_t>(target.row->HOJLIST.size());
        target.sub = &added;
    }
    return target;
}

// Adds one year of a past-year row. The indices -32..0 start cleared, so several statements (the
// departments of a group) add up.
template <typename Rec>
void StoreYear(Rec& rec, int yearsBack, Money opening, const Money (&movement)[17], int currentPeriodsBefore) {
    // Two years back, index -32 holds the opening and periods 1..16 land on -31..-16, each CUM
    // being the previous CUM plus this NET. Opening 100 and a period-1 movement of 20 give
    // CUM[-32] 100 and CUM[-31] 120. Any yearsBack other than 0, 1 or 2 leaves the record
    // untouched.
    if (yearsBack == 2) {
        rec.NET[-32] += opening;
        rec.CUM[-32] = rec.NET[-32];
        for (int p = 1; p <= 16; ++p) {
            rec.NET[p - 32] += movement[p];
            rec.CUM[p - 32] = rec.CUM[p - 33] + rec.NET[p - 32];
        }
    } else if (yearsBack == 1) {
        // The previous year runs from its own opening (a profit-and-loss account starts at zero
        // again); index 0 then holds its closing.
        rec.CUM[-15] += opening + movement[1];
        // Opening 100 with movements 10 and 5 give CUM[-15] 110 and CUM[-14] 115.
        rec.NET[-15] += movement[1];
        for (int p = 2; p <= 16; ++p) {
            const int t = p - 16;
            rec.NET[t] += movement[p];
            rec.CUM[t] = rec.CUM[t - 1] + rec.NET[t];
        }
    } else if (yearsBack == 0 && currentPeriodsBefore > 0) {
        // A data set that starts mid-year: the periods before its first month, then the running
        // balance of the current year again from its opening.
        for (int p = 1; p <= currentPeriodsBefore; ++p) rec.NET[p] += movement[p];
        // CUM 1..16 is rebuilt from KAISIZAN over all of NET, so the added early periods carry
        // into every later balance. Repeating this per statement gives the same result from the
        // summed NET.
        for (int p = 1; p <= 16; ++p) rec.CUM[p] = (p == 1 ? rec.KAISIZAN : rec.CUM[p - 1]) + rec.NET[p];
    }
}

template <typename Rec>
void ClearPastYears(Rec& rec) {
    // Index 0 is cleared as well, since the previous year's closing lands there; 1..16 keep what
    // the fill wrote.
    rec.NET.Clear(kPeriodIndexMin, 0);
    rec.CUM.Clear(kPeriodIndexMin, 0);
}

void ReadPastYears(TFbQuery& q, TBalanceTable& b, const std::map<std::string, int>& rowOfCode, const TACCINF& info) {
    TFbField& kcode = q.FieldByName("KCODE");
    TFbField& hcode = q.FieldByName("HCODE");
    TFbField& hname = q.FieldByName("HNAME");
    TFbField& nendo = q.FieldByName("NENDO");
    TFbField& kishu = q.FieldByName("KISHU");
    TFbField* keihkubu = q.FindField("KEIHKUBU");
    TFbField* zan[17] = {};
    for (int p = 1; p <= 16; ++p) zan[p] = &q.FieldByName(Column("ZAN", p));
    // KAISINO above 1 gives the periods before that month, so month 4 gives 4, and the
    // current-year statement rows fill them. Month 1 gives 0, and StoreYear then skips the current
    // year.
    const int periodsBefore = info.KAISINO > 1 ? PeriodsBeforeMonth(info.KAISINO) : 0;
    for (; !q.Eof(); q.Next()) {
        const TTarget target = FindTarget(b, rowOfCode, kcode.AsString(), hcode.AsString(), hname.AsString());
        if (!target.row) continue;
        // The expense class is set on the account row even when the statement row is a
        // sub-account, and only for "P" accounts when the column exists.
        if (keihkubu && target.row->KMKREC.BSPL == "P") target.row->KMKREC.KEIHKUBU = keihkubu->AsString();
        Money movement[17];
        for (int p = 1; p <= 16; ++p) movement[p] = MoneyOf(*zan[p]);
        // A statement NENDO one below the current year is the previous year, two below the year
        // before it.
        const int yearsBack = info.NENDO - nendo.AsInteger();
        if (target.sub)
            StoreYear(*target.sub, yearsBack, MoneyOf(kishu), movement, periodsBefore);
        else
            StoreYear(*target.row, yearsBack, MoneyOf(kishu), movement, periodsBefore);
    }
    q.Close();
}

template <typename Rec>
void AddBudgets(Rec& rec, TFbField* const (&cols)[3][16]) {
    // Budget periods 1..15 are read, and index 0 of each column table stays null. The first column
    // feeds both YOSAN and YOSANX1, and every value adds.
    for (int n = 1; n <= 15; ++n) {
        const Money first = MoneyOf(*cols[0][n]);
        rec.YOSAN[static_cast<size_t>(n)] += first;
        rec.YOSANX1[static_cast<size_t>(n)] += first;
        rec.YOSANX2[static_cast<size_t>(n)] += MoneyOf(*cols[1][n]);
        rec.YOSANX3[static_cast<size_t>(n)] += MoneyOf(*cols[2][n]);
    }
}

void ReadBudgets(TFbQuery& q, TBalanceTable& b, const std::map<std::string, int>& rowOfCode) {
    TFbField& kcode = q.FieldByName("KCODE");
    TFbField& hcode = q.FieldByName("HCODE");
    TFbField& hname = q.FieldByName("HNAME");
    TFbField* keihkubu = q.FindField("KEIHKUBU");
    TFbField* cols[3][16] = {};
    for (int n = 1; n <= 15; ++n) {
        cols[0][n] = &q.FieldByName(Column("YOSAN", n));
        cols[1][n] = &q.FieldByName(Column("YOSAN2", n));
        cols[2][n] = &q.FieldByName(Column("YOSAN3", n));
    }
    for (; !q.Eof(); q.Next()) {
        const TTarget target = FindTarget(b, rowOfCode, kcode.AsString(), hcode.AsString(), hname.AsString());
        if (!target.row) continue;
        if (keihkubu && target.row->KMKREC.BSPL == "P") target.row->KMKREC.KEIHKUBU = keihkubu->AsString();
        if (target.sub)
            AddBudgets(*target.sub, cols);
        else
            AddBudgets(*target.row, cols);
    }
    q.Close();
}

// The statements of the two kinds by scope. Department groups run once per department.
struct TPastStatements {
    const char* company;
    const char* branchGroup;
    const char* branch;
    const char* department;  // :SCODE, :BCODE
};

// The medical sets have no department statement, so department scopes load nothing for them.
constexpr TPastStatements kGeneralPast = {
    "SELECT * FROM SP_KANENDO_ZANDAKA( :TAX, '', '' ) ",
    "SELECT * FROM SP_KANENDO_ZANDAKA( :TAX, '', :SITENGROUP ) ",
    "SELECT * FROM SP_KANENDO_ZANDAKA( :TAX, :SCODE, '' ) ",
    "SELECT * FROM SP_KANENDO_ZANDAKA_BUMON( :TAX, :SCODE, :BCODE ) ",
};
constexpr TPastStatements kGeneralBudget = {
    "SELECT * FROM SP_YOSAN( :TAX, '', '' ) ",
    "SELECT * FROM SP_YOSAN( :TAX, '', :SITENGROUP ) ",
    "SELECT * FROM SP_YOSAN( :TAX, :SCODE, '' ) ",
    "SELECT * FROM SP_YOSAN_BUMON( :TAX, :SCODE, :BCODE ) ",
};
constexpr TPastStatements kMedicalPast = {
    "SELECT * FROM SP_KANENDO_ZANDAKA( '', :TAX, 0 ) ",
    "SELECT * FROM SP_KANENDO_ZANDAKA( '', :TAX, :JIGYOU ) ",
    "SELECT * FROM SP_KANENDO_ZANDAKA( :SCODE, :TAX, 0 ) ",
    nullptr,
};
constexpr TPastStatements kMedicalBudget = {
    "SELECT * FROM SP_YOSAN( '', :TAX, 0 ) ",
    "SELECT * FROM SP_YOSAN( '', :TAX, :JIGYOU ) ",
    "SELECT * FROM SP_YOSAN( :SCODE, :TAX, 0 ) ",
    nullptr,
};

void ForEachStatement(TFbQuery& q, const TPastStatements& set, const TLoadArgs& args,
                      const std::function<void()>& read) {
    // Binds only the parameters the statement names, with the branch code serving both SCODE and
    // SITENGROUP. A null statement is skipped without touching the query. The reader runs while
    // the query is open and closes it.
    auto run = [&](const char* sql, const std::string& dept) {
        if (!sql) return;
        q.SetSQL(sql);
        for (const auto& p : q.Params()) {
            const std::string& n = p.Name();
            if (n == "TAX") q.ParamByName(n).SetInteger(TaxParameter(args.taxMode));
            if (n == "SCODE" || n == "SITENGROUP") q.ParamByName(n).SetString(args.branchCode);
            if (n == "BCODE") q.ParamByName(n).SetString(dept);
            if (n == "JIGYOU") q.ParamByName(n).SetInteger(args.jigyouMask);
        }
        q.Open();
        read();
    };
    switch (args.scope) {
        case 0:
            // Scope 0 with a blank department reads the whole company. With a department, it runs
            // the department statement with an empty branch code, so every branch counts.
            if (TrimBlank(args.deptCode).empty())
                run(set.company, {});
            else if (set.department) {
                // The department total over every branch.
                q.SetSQL(set.department);
                q.ParamByName("TAX").SetInteger(TaxParameter(args.taxMode));
                q.ParamByName("SCODE").SetString("");
                q.ParamByName("BCODE").SetString(args.deptCode);
                q.Open();
                read();
            }
            break;
        case 1: run(set.branchGroup, {}); break;
        case 2: run(set.branch, {}); break;
        case 3: run(set.department, args.deptCode); break;
        // All group members are read, and the query is closed, before any department statement
        // runs, because each run replaces the SQL on this same query.
        case 4: {
            std::vector<std::string> depts;
            q.SetSQL("SELECT BCODE FROM GROUPLIST WHERE GCODE=:GCODE");
            q.ParamByName("GCODE").SetString(args.deptCode);
            for (q.Open(); !q.Eof(); q.Next()) depts.push_back(q.FieldByName("BCODE").AsString());
            q.Close();
            for (const auto& dept : depts) run(set.department, dept);
            break;
        }
        default: break;
    }
}

}  // namespace

bool PastYearsHeld(const TLoadEnv& env) {
    // The two years the past-year statements read, any amount in any branch or department: a
    // year without one gives every account zeros, which is what a year never kept gives.
    std::string moved = "P.KISHU <> 0";
    for (int p = 1; p <= 16; ++p) moved += " OR P." + Column("ZAN", p) + " <> 0";
    // Starts true, so the answer is false only when the query ran and found no row.
    bool held = true;
    RunInSnapshot(env.db, "試算表読込", [&](TFbQuery& q) {
        // ACCDEF1 record 1 gives the current year. Any nonzero KISHU or ZAN01..ZAN16 in either of
        // the two years before it yields a row, and FIRST 1 stops there.
        q.SetSQL("SELECT FIRST 1 1 AS HELD FROM KANENDO P JOIN ACCDEF1 A ON A.REC = 1 "
                 "WHERE P.NENDO >= A.NENDO - 2 AND P.NENDO < A.NENDO AND (" + moved + ")");
        q.Open();
        held = !q.Eof();
        q.Close();
    });
    return held;
}

namespace {

// Every account row from `first` on by its code, its past years cleared for the statements to add into.
std::map<std::string, int> PastYearsCleared(TBalanceTable& b, int first, int last) {
    std::map<std::string, int> rowOfCode;
    for (int r = first; r <= last; ++r) {
        TBALANCE& row = b[static_cast<size_t>(r)];
        // emplace keeps the first row of a repeated code, so statements add into that row only.
        rowOfCode.emplace(row.KMKREC.KCODE, r);
        ClearPastYears(row);
        for (auto& sub : row.HOJLIST) ClearPastYears(sub);
    }
    return rowOfCode;
}

int FirstAccountRow(const TLoadEnv& env) {
    return env.accInf.MedicalMode ? kMedicalFirstAccountRow : kGeneralFirstAccountRow;
}

}  // namespace

void LoadPastAndBudgetTables(TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, TLoadArgs args, int withBudget) {
    args.statementKind = withBudget == 1 ? 3 : 2;
    args.priorTaxSign = -1;
    const bool medical = env.accInf.MedicalMode;
    bool loaded = false;
    RunInSnapshot(env.db, "試算表読込", [&](TFbQuery& q) {
        // The fill creates the rows and the current year and returns its last row index. Clearing
        // and reading the past come after, into those rows.
        const int last = medical ? FillMedicalTrialBalance(q, b, sk, env, args) : FillGeneralTrialBalance(q, b, sk, env, args);
        const std::map<std::string, int> rowOfCode = PastYearsCleared(b, FirstAccountRow(env), last);
        ForEachStatement(q, medical ? kMedicalPast : kGeneralPast, args,
                         [&] { ReadPastYears(q, b, rowOfCode, env.accInf); });
        if (withBudget == 1)
            ForEachStatement(q, medical ? kMedicalBudget : kGeneralBudget, args,
                             [&] { ReadBudgets(q, b, rowOfCode); });
        SortBalanceKeys(sk, 0, last);
        loaded = true;
    });
    // Totals and shares need every account's past and budget figures, so they come last; loaded
    // stays false if the snapshot body did not finish.
    if (loaded) BuildPeriodTotals(b, env.accInf, args.jigyouMask);
}

void LoadPastYearsOntoTables(TBalanceTable& b, const TLoadEnv& env, const TLoadArgs& args) {
    bool loaded = false;
    RunInSnapshot(env.db, "試算表読込", [&](TFbQuery& q) {
        // Rows past the last account are empty; an empty code is one no statement row carries.
        const std::map<std::string, int> rowOfCode =
            PastYearsCleared(b, FirstAccountRow(env), static_cast<int>(b.size()) - 1);
        ForEachStatement(q, env.accInf.MedicalMode ? kMedicalPast : kGeneralPast, args,
                         [&] { ReadPastYears(q, b, rowOfCode, env.accInf); });
        loaded = true;
    });
    if (loaded) BuildPeriodTotals(b, env.accInf, args.jigyouMask);
}

}  // namespace rendo
