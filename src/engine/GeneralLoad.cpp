/*
 * Fills a trial-balance table and its sort table from the company database for the general layout.
 * The fixed total rows up to 50 first take their captions from ACCTOTALNAME. Then one stored
 * procedure, chosen by report kind and scope, fills the account rows from kGeneralFirstAccountRow
 * on, one row per record followed by its sub-accounts. A department group is loaded one department
 * at a time into copies of the captioned table and merged. Bill rows may then move into the two
 * special rows, and LoadGeneralTrialBalance runs everything inside the snapshot and sorts the keys
 * up to the last row filled.
 */
#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "BalanceTables.h"
#include "CalcPeriodBalances.h"
#include "Cp932.h"
#include "PeriodModel.h"
#include "TrialBalanceLoad.h"
#include "TrialBalanceRows.h"

namespace rendo {

namespace {

constexpr int kLastGeneralTotalRow = 50;

bool In(int value, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), value) != set.end(); }

// A hidden row gets kHiddenSortKey and loses both groups; its name is cleared only when clearName
// is set.
void Hide(TBalanceTable& b, TSortTable& q, int row, bool clearName) {
    q[static_cast<size_t>(row)].SORTKEY = kHiddenSortKey;
    TKMKREC& k = b[static_cast<size_t>(row)].KMKREC;
    k.GROUPM1.clear();
    k.GROUPM2.clear();
    if (clearName) k.KNAME.clear();
}

void LoadCaptions(TFbQuery& q, TBalanceTable& b, TSortTable& sk, const TLoadArgs& args) {
    // Rows come in KGROUP order, so when two captions share an ARRAYNUM, the later group
    // overwrites the earlier.
    q.SetSQL("SELECT * FROM ACCTOTALNAME ORDER BY KGROUP ");
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const int a = q.FieldByName("ARRAYNUM").AsInteger();
        // Only the fixed total rows take captions; a caption row numbered elsewhere has no place.
        if (a < 1 || a > kLastGeneralTotalRow) continue;
        const std::string group = q.FieldByName("KGROUP").AsString();
        TKMKREC& k = b[static_cast<size_t>(a)].KMKREC;
        k.GROUPM1 = k.GROUPM2 = group;
        k.KCODE.clear();
        k.KNAME = q.FieldByName("PLUSNAME").AsString();
        // For scopes 10 and 30 with KESSAN_USE 1, KESSAN_TEXT replaces the name, bracketed
        // according to the row's list. Rows in none of the three lists keep PLUSNAME.
        if ((args.scope == 10 || args.scope == 30) && q.FieldByName("KESSAN_USE").AsInteger() == 1) {
            const std::string text = q.FieldByName("KESSAN_TEXT").AsString();
            if (In(a, {5, 9, 10, 12, 13, 14, 23, 24, 25, 28, 30, 31, 32, 33, 37, 39, 40, 42, 43, 46}))
                k.KNAME = "【" + text + "】";
            else if (In(a, {6, 7, 8}))
                k.KNAME = "（" + text + "）";
            else if (In(a, {19, 22}))
                k.KNAME = text;
        }
        const int kesKubun = q.FieldByName("KESKUBUN").AsInteger();
        // A row gets its BSPL and sort entry only when KESKUBUN is 0 or equals the statement kind;
        // groups below "4000" become balance-sheet rows.
        if (kesKubun == 0 || kesKubun == args.statementKind) {
            k.BSPL = group < "4000" ? "B" : "P";
            sk[static_cast<size_t>(a)] = TQSORT{ToCp932(group, "KGROUP"), a};
        }
    }
    q.Close();
    // Row 29 shows row 35's caption.
    b[29].KMKREC.KNAME = b[35].KMKREC.KNAME;
    // Statement kind 1 hides rows 3, 4 and 2 but keeps their names.
    if (args.statementKind == 1)
        for (int row : {3, 4, 2}) Hide(b, sk, row, false);
    if (args.scope == 3 || args.scope == 4) {
        q.SetSQL("SELECT BUMON FROM ACCDEF1 WHERE REC=1");
        q.Open();
        // With no ACCDEF1 record, the data set is not treated as profit-only.
        const bool profitOnly = !q.Eof() && q.FieldByName("BUMON").AsInteger() == 1;
        q.Close();
        // Department statements of such data sets show profit and loss only.
        if (profitOnly) {
            for (int row = 1; row <= 27; ++row) Hide(b, sk, row, true);
            for (int row = 42; row <= 45; ++row) Hide(b, sk, row, true);
        }
    }
}

// How rows are filled. reportKind 0 is the normal kind, 1 and 2 the A4 and A3 kinds, and 4 sets
// closing. specialRows asks for the bill rows outside the closing kind.
struct TFillMode {
    int reportKind = 0;
    bool closing = false;
    bool specialRows = false;
    int scope = 0;
};

// Moves GROUPM1 between 4100/6100 and 7100/7200 by master record. codeType 1 uses 97 as the limit,
// codeType 4 uses 78, and codeType 2 moves only 6100 and 7200, at 63 and 64. For example, with
// codeType 1, record 98 turns 4100 into 7100 and keeps it there, while record 97 turns 7100 back
// into 4100.
void MoveGroups(std::string& group, int mstRec, int codeType) {
    auto move = [&](const char* from, bool when, const char* to) {
        if (group == from && when) group = to;
    };
    if (codeType == 1 || codeType == 4) {
        const int above = codeType == 1 ? 97 : 78;
        move("4100", mstRec > above, "7100");
        move("6100", mstRec > above, "7200");
        move("7100", mstRec < above + 1, "4100");
        move("7200", mstRec < above + 1, "6100");
    } else if (codeType == 2) {
        move("6100", mstRec > 63, "7200");
        move("7200", mstRec < 64, "6100");
    }
}

// Builds a zero-padded, two-digit column name: ("ZANM", 5) gives "ZANM05".
std::string ColumnName(const char* prefix, int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", prefix, n);
    return name;
}

// The carried-over columns of the closing kind: the previous year and, for a data set that starts
// mid-year, the periods before its first month.
void ReadClosingYears(TFbQuery& q, TBALANCE& row, const TLoadEnv& env, int scope) {
    // Scope 30 fills the past slots -15..0 from ZANM15 down to ZANM00, running from KISHU1:
    // CUM[-15] is KISHU1 plus ZANM15, and each later slot adds its own net.
    if (scope == 30) {
        const Money kishu1 = MoneyOf(q.FieldByName("KISHU1"));
        for (int i = -15; i <= 0; ++i) {
            const Money v = MoneyOf(q.FieldByName(ColumnName("ZANM", -i)));
            row.NET[i] = v;
            row.CUM[i] = (i == -15 ? kishu1 : row.CUM[i - 1]) + v;
        }
    }
    // Books that start after period 1 replace periods 1..p with the ZANP columns, running from
    // KISHU0. This overwrites what AddPeriodAmounts and ComputeRunningBalances wrote for those
    // periods.
    if (env.accInf.KAISINO > 1) {
        row.KISHU0 = MoneyOf(q.FieldByName("KISHU0"));
        const int p = PeriodsBeforeMonth(env.accInf.KAISINO);
        for (int i = 1; i <= p; ++i) {
            const Money v = MoneyOf(q.FieldByName(ColumnName("ZANP", i)));
            row.NET[i] = v;
            row.CUM[i] = (i == 1 ? row.KISHU0 : row.CUM[i - 1]) + v;
        }
    }
}

int FillRows(TFbQuery& q, TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, const TFillMode& mode) {
    // r starts before the first account row, so an empty result returns kGeneralFirstAccountRow -
    // 1.
    int r = kGeneralFirstAccountRow - 1;
    const TTrialBalanceColumns cols(q);
    const TACCINF& info = env.accInf;
    const bool numbered = mode.reportKind == 1 || mode.reportKind == 2 || mode.closing;
    while (!q.Eof()) {
        std::string group1 = cols.GROUPM1->AsString();
        // Records of group 9900 take no row.
        if (group1 == "9900") {
            q.Next();
            continue;
        }
        ++r;
        TBALANCE& row = FillRow(b, sk, r);
        TKMKREC& k = row.KMKREC;
        k.GROUPM2 = cols.GROUPM2->AsString();
        k.USERCODE = cols.USERCODE->AsString();
        k.KCODE = cols.KCODE->AsString();
        k.KNAME = cols.KNAME->AsString();
        k.BSPL = cols.BSPL->AsString();
        k.TAISHAKU = cols.TAISHAKU->AsInteger();
        // Sub-accounts are read only for the normal kind, and a result without an HOJCNT column
        // counts as having none.
        const int subCount = mode.reportKind == 0 && cols.HOJCNT ? cols.HOJCNT->AsInteger() : 0;
        if (numbered) {
            row.MSTREC = cols.MSTREC ? cols.MSTREC->AsInteger() : 0;
            row.SUBREC = cols.SUBREC ? cols.SUBREC->AsInteger() : 0;
        }
        AddPeriodAmounts(row, cols);
        ComputeRunningBalances(row, k.TAISHAKU);
        if (mode.closing) {
            ReadClosingYears(q, row, env, mode.scope);
            // The group is moved before it is stored, so the sort key of the closing kind uses the
            // moved group.
            if (info.DATATYPE == 2) MoveGroups(group1, row.MSTREC, info.CODETYPE);
        }
        k.GROUPM1 = group1;

        TQSORT& entry = sk[static_cast<size_t>(r)];
        entry.BALINDEX = r;
        // Normal rows sort by group and user code, with group 5300 sorted as 5881. The closing
        // kind sorts by GROUPM1 and the A4 and A3 kinds by GROUPM2, each with the sub record.
        if (mode.reportKind == 0)
            entry.SORTKEY = AccountSortKey(group1 == "5300" ? "5881" : k.GROUPM2, k.USERCODE);
        else if (mode.closing)
            entry.SORTKEY = RecordSortKey(group1, row.SUBREC);
        else
            entry.SORTKEY = RecordSortKey(k.GROUPM2, row.SUBREC);

        // The cursor advances first, so ReadSubAccounts starts at the record after the account's
        // own.
        q.Next();
        if (mode.reportKind == 0 && subCount >= 1) ReadSubAccounts(q, cols, row, subCount);
    }
    q.Close();
    return r;
}

// Offsetting bills: the discounted and endorsed bills leave their rows for the two special rows,
// and the bills received take their amounts.
void MoveBillRow(TBalanceTable& b, TSortTable& sk, int s, int R, int k) {
    // The special row copies the source's account fields and every period figure, the received row
    // absorbs them, and the source is emptied and hidden.
    TBALANCE& src = b[static_cast<size_t>(s)];
    TBALANCE& recv = b[static_cast<size_t>(R)];
    TBALANCE& special = b[static_cast<size_t>(k)];
    special.KMKREC.GROUPM1 = src.KMKREC.GROUPM1;
    special.KMKREC.GROUPM2 = src.KMKREC.GROUPM2;
    special.KMKREC.USERCODE = src.KMKREC.USERCODE;
    special.KMKREC.KCODE = src.KMKREC.KCODE;
    special.KMKREC.KNAME = src.KMKREC.KNAME;
    special.KMKREC.BSPL = src.KMKREC.BSPL;
    special.KMKREC.TAISHAKU = src.KMKREC.TAISHAKU;
    special.KAISIZAN = src.KAISIZAN;
    // The opening of a TAISHAKU-3 source is taken off the received bills; any other source's
    // opening is added.
    if (src.KMKREC.TAISHAKU == 3)
        recv.KAISIZAN -= src.KAISIZAN;
    else
        recv.KAISIZAN += src.KAISIZAN;
    const int rdir = recv.KMKREC.TAISHAKU;
    for (int t = -15; t <= 16; ++t) {
        // Periods 1..16 are re-derived from the summed debits and credits, each CUM running from
        // the one before, which works because slot 0 is final by the time t reaches 1. The past
        // slots -15..0 are adjusted directly: subtracted for a received row with TAISHAKU 1 or 4,
        // added otherwise.
        if (t > 0) {
            recv.KAR[t] += src.KAR[t];
            recv.KAS[t] += src.KAS[t];
            recv.NET[t] = NetMovement(rdir, recv.KAR[t], recv.KAS[t]);
            recv.CUM[t] = recv.CUM[t - 1] + recv.NET[t];
        } else if (rdir == 1 || rdir == 4) {
            recv.NET[t] -= src.NET[t];
            recv.CUM[t] -= src.CUM[t];
        } else {
            recv.NET[t] += src.NET[t];
            recv.CUM[t] += src.CUM[t];
        }
        special.KAR[t] = src.KAR[t];
        special.KAS[t] = src.KAS[t];
        special.NET[t] = src.NET[t];
        special.CUM[t] = src.CUM[t];
        src.KAR[t] = src.KAS[t] = Money();
    }
    src.NET.Clear();
    src.CUM.Clear();
    src.KAISIZAN = Money();
    sk[static_cast<size_t>(s)].SORTKEY = kHiddenSortKey;
}

// The rows of 受取手形, 割引手形 and 裏書手形 (0 when absent): by account code, or else, where the
// layout carries record numbers, through the account's closing-layout record. (The normal kind
// has no record numbers, so a record lookup there could only hit a wrong row.)
void SpecialBillRows(TFbQuery& q, TBalanceTable& b, TSortTable& sk, int last, const TLoadEnv& env, bool numbered) {
    int rows[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (env.accInf.TegataKCODE[i].empty()) continue;
        for (int r = kGeneralFirstAccountRow; r <= last; ++r)
            if (b[static_cast<size_t>(r)].KMKREC.KCODE == env.accInf.TegataKCODE[i]) rows[i] = r;
        if (rows[i] != 0 || !numbered) continue;
        q.SetSQL("SELECT EXT1_KS FROM KAMOKUMST WHERE KCODE=:TOKUTEI AND USE>0 ");
        q.ParamByName("TOKUTEI").SetString(env.accInf.TegataKCODE[i]);
        q.Open();
        // No master record, or an EXT1_KS of 0, leaves the row at 0.
        const int record = q.Eof() ? 0 : q.FieldByName("EXT1_KS").AsInteger();
        q.Close();
        if (record == 0) continue;
        for (int r = kGeneralFirstAccountRow; r <= last; ++r) {
            if (b[static_cast<size_t>(r)].MSTREC == record) {
                rows[i] = r;
                break;
            }
        }
    }
    const int received = rows[0];
    const int discounted = rows[1];
    int endorsed = rows[2];
    // When the discounted and endorsed bills resolve to the same row, it moves only once, into the
    // first special row.
    if (discounted == endorsed) endorsed = 0;
    // Without a received-bills row, nothing moves.
    if (received == 0) return;
    if (discounted != 0) MoveBillRow(b, sk, discounted, received, kBillSpecialRow1);
    if (endorsed != 0) MoveBillRow(b, sk, endorsed, received, kBillSpecialRow2);
}

bool NeedsBillRows(const TLoadEnv& env, const TFillMode& mode) {
    // Only DATATYPE 1 with bill offsetting qualifies, and then only for the closing kind or when
    // special rows were asked for.
    return (mode.closing || mode.specialRows) && env.accInf.DATATYPE == 1 && env.tegataSousai == 1;
}

void BillRows(TFbQuery& q, TBalanceTable& b, TSortTable& sk, int last, const TLoadEnv& env, const TFillMode& mode) {
    const bool numbered = mode.reportKind == 1 || mode.reportKind == 2 || mode.closing;
    SpecialBillRows(q, b, sk, last, env, numbered);
}

// One trial-balance statement read into the table; returns the last row filled.
int RunFill(TFbQuery& q, TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, const TFillMode& mode) {
    // The query's SQL and parameters must already be set by the caller.
    q.Open();
    const int last = FillRows(q, b, sk, env, mode);
    if (NeedsBillRows(env, mode)) BillRows(q, b, sk, last, env, mode);
    return last;
}

void SetScopeParams(TFbQuery& q, const TLoadArgs& args) {
    // TAX is always set; the other parameters are set only when the statement declares them, so
    // one routine serves all six statements.
    q.ParamByName("TAX").SetInteger(TaxParameter(args.taxMode));
    for (const auto& p : q.Params()) {
        const std::string& n = p.Name();
        if (n == "SITENGROUP" || n == "SCODE") q.ParamByName(n).SetString(args.branchCode);
        if (n == "BCODE") q.ParamByName(n).SetString(args.deptCode);
        if (n == "HAIBUN") q.ParamByName(n).SetInteger(args.allocate);
    }
}

std::vector<std::string> DepartmentsOfGroup(TFbQuery& q, const std::string& groupCode) {
    std::vector<std::string> codes;
    q.SetSQL("SELECT BCODE FROM GROUPLIST WHERE GCODE=:GCODE");
    q.ParamByName("GCODE").SetString(groupCode);
    for (q.Open(); !q.Eof(); q.Next()) codes.push_back(q.FieldByName("BCODE").AsString());
    q.Close();
    return codes;
}

// The statements of one report kind, by scope: [0] whole company, [1] department total,
// [2] branch group, [3] branch, [4] department, [5] department of a department group.
struct TStatementSet {
    const char* company;
    const char* departmentTotal;
    const char* branchGroup;
    const char* branch;
    const char* department;
    const char* groupDepartment;
};

constexpr TStatementSet kNormalStatements = {
    "SELECT * From SP_SISANHYO( :TAX, '' ,'' ) ",
    "SELECT * FROM SP_SISANHYO_BUMONGOKEI( :TAX, :BCODE ) ",
    "SELECT * From SP_SISANHYO( :TAX, '' , :SITENGROUP ) ",
    "SELECT * From SP_SISANHYO( :TAX, :SCODE ,''  ) ",
    "SELECT * From SP_SISANHYO_BUMON(  :TAX, :HAIBUN,  :SCODE, :BCODE ) ",
    "SELECT * FROM SP_SISANHYO_BUMON( :TAX, :HAIBUN,  :SCODE, :BCODE) ",
};
constexpr TStatementSet kA4Statements = {
    "SELECT * From SP_SISANHYO_A4( :TAX, '' , '' ) ",
    "SELECT * From SP_Sisanhyo_BumonGokei_A4( :TAX, :BCODE ) ",
    "SELECT * From SP_SISANHYO_A4( :TAX, '' ,:SITENGROUP ) ",
    "SELECT * From SP_SISANHYO_A4( :TAX, :SCODE , '' ) ",
    "SELECT * From SP_SISANHYO_BUMON_A4( :TAX, :HAIBUN, :SCODE, :BCODE ) ",
    "SELECT * From SP_SISANHYO_BUMON_A4( :TAX, :HAIBUN,  :SCODE, :BCODE) ",
};
constexpr TStatementSet kA3Statements = {
    "SELECT * From SP_SISANHYO_A3(:TAX, '', '' ) ",
    "SELECT * From SP_Sisanhyo_BumonGokei_A3( :TAX, :BCODE ) ",
    "SELECT * From SP_SISANHYO_A3(:TAX, '', :SITENGROUP) ",
    "SELECT * From SP_SISANHYO_A3(:TAX, :SCODE , '' ) ",
    "SELECT * From SP_SISANHYO_BUMON_A3( :TAX, :HAIBUN, :SCODE, :BCODE ) ",
    "SELECT * From SP_SISANHYO_BUMON_A3( :TAX, :HAIBUN, :SCODE, :BCODE ) ",
};

// Runs the statement of the scope and returns the last row filled (the row before the first
// account row when no statement applies).
int LoadByScope(TFbQuery& q, TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, const TLoadArgs& args,
                const TStatementSet& set, TFillMode mode) {
    const int none = kGeneralFirstAccountRow - 1;
    auto run = [&](const char* sql, const TFillMode& m) {
        q.SetSQL(sql);
        SetScopeParams(q, args);
        return RunFill(q, b, sk, env, m);
    };
    // Scope 0 reads the whole company, or the department total when a department code is given.
    // Scopes 1 to 4 read the branch group, branch, department and department group. Any other
    // scope fills no rows.
    switch (args.scope) {
        case 0:
            if (TrimBlank(args.deptCode).empty()) return run(set.company, mode);
            {
                TFillMode totalMode = mode;
                // The department total moves no bill rows.
                totalMode.specialRows = false;
                return run(set.departmentTotal, totalMode);
            }
        case 1: return run(set.branchGroup, mode);
        case 2: return run(set.branch, mode);
        case 3: return run(set.department, mode);
        case 4: {
            // Every department of the group in turn, added up account by account and
            // sub-account by sub-account; the bill rows move once, from the sums.
            TFillMode each = mode;
            each.specialRows = false;
            each.closing = false;
            int last = none;
            // These copies hold only the captions, so every department after the first fills a
            // fresh table that is merged into b account by account.
            const TBalanceTable pristine = b;
            const TSortTable pristineKeys = sk;
            for (const std::string& dept : DepartmentsOfGroup(q, args.deptCode)) {
                TLoadArgs one = args;
                one.deptCode = dept;
                q.SetSQL(set.groupDepartment);
                SetScopeParams(q, one);
                // The first department fills b directly.
                if (last == none) {
                    last = RunFill(q, b, sk, env, each);
                    continue;
                }
                TBalanceTable part = pristine;
                TSortTable partKeys = pristineKeys;
                const int partLast = RunFill(q, part, partKeys, env, each);
                last = MergeTrialBalance(b, sk, last, part, partKeys, partLast, kGeneralFirstAccountRow);
            }
            // Each department ran with specialRows and closing off, so the bill rows are moved
            // here once, from the merged sums and with the full mode.
            if (NeedsBillRows(env, mode)) BillRows(q, b, sk, last, env, mode);
            return last;
        }
        default: return none;
    }
}

// Before the A4 or A3 statements, clears KNAME1 on layout records whose name equals the name of an
// account in use. This is done first for records shared by several accounts of which only one is
// in use, then for records that have exactly one account. a4 selects the table and the EXT1
// column.
void RepairLayoutNames(TFbQuery& q, bool a4) {
    const std::string table = a4 ? "\"EXTERA4\"" : "\"EXTERA3\"";
    const std::string ext = a4 ? "EXT1_A4" : "EXT1_A3";
    const std::string count = a4 ? "COUNT( * )" : "COUNT(*)";
    q.SetSQL("UPDATE " + table + " SET KNAME1='' ");
    q.AddSQL("WHERE REC IN ( SELECT " + ext + " FROM \"KAMOKUMST\" WHERE USE=1 AND " + ext + " IN ( SELECT " + ext +
             " FROM \"KAMOKUMST\" GROUP BY " + ext + " HAVING  " + count + " > 1 )  GROUP BY " + ext + "  HAVING  " +
             count + " = 1) AND");
    q.AddSQL("KNAME1 IN (SELECT KNAME FROM \"KAMOKUMST\" WHERE USE=1 AND " + ext + " IN ( SELECT " + ext +
             " FROM \"KAMOKUMST\" GROUP BY " + ext + " HAVING  " + count + ">1 ))");
    q.ExecSQL();
    q.Close();
    q.SetSQL("UPDATE " + table + " SET KNAME1='' ");
    q.AddSQL("WHERE ( REC  IN (SELECT " + ext + " FROM \"KAMOKUMST\" WHERE USE=1 AND " + ext + " IN (SELECT " + ext +
             " FROM \"KAMOKUMST\" GROUP BY " + ext + " HAVING  COUNT( * ) = 1 )) )");
    q.AddSQL(" AND (KNAME1 IN (SELECT KNAME   FROM \"KAMOKUMST\" WHERE USE=1 AND " + ext + " IN (SELECT " + ext +
             " FROM \"KAMOKUMST\" GROUP BY " + ext + " HAVING  COUNT( * ) = 1 )) )");
    q.ExecSQL();
    q.Close();
}

void SetClosingKey(TSortTable& sk, int row, const char* key) { sk[static_cast<size_t>(row)].SORTKEY = key; }

// The closing layout: heading rows sort before their accounts.
void ClosingLayout(TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, int scope) {
    const TACCINF& info = env.accInf;
    // Scopes 10 and 30 key the heading rows with codes ending in "/" or "-", bracket the four cost
    // headings with the GENKA words, and make row 25 a balance-sheet row of group 3680.
    if (scope == 10 || scope == 30) {
        const std::pair<int, const char*> keys[] = {
            {5, "110/"},  {9, "140-"},  {6, "140/"},  {7, "160/"},  {8, "170/"},  {10, "180/"}, {12, "210/"},
            {13, "220/"}, {14, "230/"}, {23, "310/"}, {19, "320/"}, {22, "330/"}, {24, "350/"}, {25, "360/"},
            {28, "410/"}, {30, "510/"}, {37, "610/"}, {39, "710/"}, {40, "720/"}, {42, "810/"}, {43, "820/"},
        };
        for (auto [row, key] : keys) SetClosingKey(sk, row, key);
        // Rows 31, 32, 46 and 33 pair by position with the keys 551/, 560/, 565/ and 570/.
        const std::pair<int, const std::string*> costRows[] = {
            {31, &info.GENKA_HWORD3}, {32, &info.GENKA_HWORD4}, {46, &info.GENKA_HWORD6}, {33, &info.GENKA_HWORD5}};
        const char* costKeys[] = {"551/", "560/", "565/", "570/"};
        for (int i = 0; i < 4; ++i) {
            b[static_cast<size_t>(costRows[i].first)].KMKREC.KNAME = "【" + *costRows[i].second + "】";
            SetClosingKey(sk, costRows[i].first, costKeys[i]);
        }
        b[25].KMKREC.GROUPM1 = b[25].KMKREC.GROUPM2 = "3680";
        b[25].KMKREC.BSPL = "B";
        // Scope 10 also makes rows 18 and 21 into balance-sheet rows of groups 3270 and 3330,
        // named after rows 19 and 22 with "その他" in front.
        if (scope == 10) {
            SetClosingKey(sk, 18, "322/");
            SetClosingKey(sk, 21, "332/");
            b[18].KMKREC.KNAME = "その他" + b[19].KMKREC.KNAME;
            b[21].KMKREC.KNAME = "その他" + b[22].KMKREC.KNAME;
            b[18].KMKREC.GROUPM1 = b[18].KMKREC.GROUPM2 = "3270";
            b[21].KMKREC.GROUPM1 = b[21].KMKREC.GROUPM2 = "3330";
            b[18].KMKREC.BSPL = b[21].KMKREC.BSPL = "B";
            b[18].AUXFLAG = b[21].AUXFLAG = 0;
        }
    } else if (scope == 20) {
        b[31].KMKREC.KNAME = info.TotalName5580;
        b[32].KMKREC.KNAME = info.TotalName5680;
        b[46].KMKREC.KNAME = info.TotalName5688;
        b[33].KMKREC.KNAME = info.TotalName5780;
        SetClosingKey(sk, 25, "3680");
        b[25].KMKREC.GROUPM1 = b[25].KMKREC.GROUPM2 = "3680";
        b[25].KMKREC.BSPL = "B";
    }
}

}  // namespace

int FillGeneralTrialBalance(TFbQuery& q, TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, const TLoadArgs& args) {
    {
        InitBalanceTables(b, sk);
        // The table must reach the first account row before LoadCaptions indexes the fixed rows up
        // to 50.
        if (b.size() <= kGeneralFirstAccountRow) FillRow(b, sk, kGeneralFirstAccountRow);
        LoadCaptions(q, b, sk, args);
        int last = kGeneralFirstAccountRow - 1;
        TFillMode mode;
        mode.reportKind = args.reportKind;
        mode.scope = args.scope;
        switch (args.reportKind) {
            case 0:
                // The normal kind hides row 29, sorts row 30 as 5882, and hides row 35 when
                // GENKA_USE is 0.
                sk[29].SORTKEY = kHiddenSortKey;
                sk[30].SORTKEY = "5882";
                if (env.accInf.GENKA_USE == 0) sk[35].SORTKEY = kHiddenSortKey;
                // In the normal kind, only statement kind 3 asks for the bill rows.
                mode.specialRows = args.statementKind == 3;
                last = LoadByScope(q, b, sk, env, args, kNormalStatements, mode);
                break;
            case 1:
            case 2:
                // KNAME1 is cleaned in the layout table before reading. Report kind 1 uses the A4
                // table and statements, and kind 2 the A3 ones.
                RepairLayoutNames(q, args.reportKind == 1);
                last = LoadByScope(q, b, sk, env, args, args.reportKind == 1 ? kA4Statements : kA3Statements, mode);
                break;
            case 4:
                mode.closing = true;
                // The closing kind reads everything with one procedure whatever the scope. ZENTAX
                // is 1 for a priorTaxSign of 1 or more and -1 otherwise, and scope then shapes the
                // carried-over columns and the layout.
                q.SetSQL("SELECT * FROM SP_SISANHYO_KESSAN( :TAX , :ZENTAX ) ");
                q.ParamByName("TAX").SetInteger(TaxParameter(args.taxMode));
                q.ParamByName("ZENTAX").SetInteger(args.priorTaxSign >= 1 ? 1 : -1);
                last = RunFill(q, b, sk, env, mode);
                ClosingLayout(b, sk, env, args.scope);
                break;
            // Any other report kind leaves only the captions and returns the row before the first
            // account row.
            default:
                break;
        }
        return last;
    }
}

void LoadGeneralTrialBalance(TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, const TLoadArgs& args) {
    // Fill and sort run in the snapshot under the title "試算表読込"; only the sort entries 0..last are
    // sorted.
    RunInSnapshot(env.db, "試算表読込", [&](TFbQuery& q) {
        const int last = FillGeneralTrialBalance(q, b, sk, env, args);
        SortBalanceKeys(sk, 0, last);
    });
}

}  // namespace rendo
