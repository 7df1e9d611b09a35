/*
 * Loads a medical-chart trial balance from the database into a balance table and its sort table.
 * FillMedicalTrialBalance first resets both tables. It then writes caption rows 1 to 60 from
 * ACCTOTALNAME and hides category totals that have no facility. For reportKind 0 it also loads
 * account rows through a stored procedure chosen by scope, merging one result per department for
 * scope 4. LoadMedicalTrialBalance runs all of this inside a database snapshot and sorts the keys
 * up to the last filled row. A single query object is shared: each step sets its SQL, opens and
 * closes it before the next step begins.
 */
#include <vector>

#include "BalanceTables.h"
#include "CalcPeriodBalances.h"
#include "Cp932.h"
#include "TrialBalanceLoad.h"
#include "TrialBalanceRows.h"

namespace rendo {

namespace {

// Caption records are accepted for rows 1 to 60 only.
constexpr int kLastMedicalTotalRow = 60;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The mask selects which MB_JIGYOU bit a caption must carry. Every other mask, 0 and 255 included,
// uses bit 16.
const char* CaptionStatement(int mask) {
    switch (mask) {
        case 1: return "SELECT * FROM ACCTOTALNAME WHERE 1=BIN_AND( MB_JIGYOU, 1 ) ORDER BY KGROUP ";
        case 2: return "SELECT * FROM ACCTOTALNAME WHERE 2=BIN_AND( MB_JIGYOU, 2 ) ORDER BY KGROUP ";
        case 4: return "SELECT * FROM ACCTOTALNAME WHERE 4=BIN_AND( MB_JIGYOU, 4 ) ORDER BY KGROUP ";
        case 8: return "SELECT * FROM ACCTOTALNAME WHERE 8=BIN_AND( MB_JIGYOU, 8 ) ORDER BY KGROUP ";
        default: return "SELECT * FROM ACCTOTALNAME WHERE 16=BIN_AND( MB_JIGYOU,16 ) ORDER BY KGROUP ";
    }
}

// g1 goes to GROUPM1, g2 to GROUPM2, g3 to SUMGROUP1 and g4 to SUMGROUP2.
void SetGroups(TKMKREC& k, const std::string& g1, const std::string& g2, const std::string& g3,
               const std::string& g4) {
    k.GROUPM1 = g1;
    k.GROUPM2 = g2;
    k.SUMGROUP1 = g3;
    k.SUMGROUP2 = g4;
}

void LoadCaptions(TFbQuery& q, TBalanceTable& b, TSortTable& sk, int statementKind, int mask, bool fund) {
    q.SetSQL(CaptionStatement(mask));
    const bool allCategories = mask == 0 || mask == 255;
    for (q.Open(); !q.Eof(); q.Next()) {
        const int a = q.FieldByName("ARRAYNUM").AsInteger();
        // Records naming a row outside 1..60 are skipped, which keeps account rows from being
        // overwritten.
        if (a < 1 || a > kLastMedicalTotalRow) continue;
        const std::string group = q.FieldByName("KGROUP").AsString();
        TKMKREC& k = b[static_cast<size_t>(a)].KMKREC;
        SetGroups(k, group, group, group, group);
        // An empty KCODE marks the row as a caption; the period calculation renames caption rows
        // by this mark.
        k.KCODE.clear();
        k.KNAME = q.FieldByName("PLUSNAME").AsString();
        const int kesKubun = q.FieldByName("KESKUBUN").AsInteger();
        // Only captions of kind 0 or of the requested statement kind get a BSPL and a sort entry.
        // The other captions still get their name.
        if (kesKubun == 0 || kesKubun == statementKind) {
            k.BSPL = group < "4000" ? "B" : "P";
            sk[static_cast<size_t>(a)] = TQSORT{ToCp932(group, "KGROUP"), a};
            // Group "4180" keeps its text unchanged.
            if (allCategories && group != "4180") {
                ReplaceAll(k.KNAME, "医業", "事業");
                ReplaceAll(k.KNAME, "臨時", "特別");
                if (group == "4480") k.KNAME = "その他事業収益合計";
            }
            // With a fund, group "3180" sorts at "3680" instead.
            if (fund && group == "3180") sk[static_cast<size_t>(a)].SORTKEY = "3680";
        }
        // These renames apply whatever the caption's statement kind.
        if (fund && group == "3180") k.KNAME = "基金合計";
        if (group == "3800") k.KNAME = "純資産の部合計";
        if (group == "3900") k.KNAME = "負債純資産の部合計";
    }
    q.Close();
    // Statement kind 2 hides row 1.
    if (statementKind == 2) sk[1].SORTKEY = kHiddenSortKey;
    // These fixed groups are set after the loop, so they override whatever the records gave those
    // rows.
    b[18].KMKREC.GROUPM1 = b[18].KMKREC.SUMGROUP1 = "3460";
    b[32].KMKREC.GROUPM1 = b[32].KMKREC.SUMGROUP1 = "4800";
    b[39].KMKREC.GROUPM1 = "6780";
}

// The category total rows show only when some facility (of the facility group, for scope 5)
// belongs to their category; the sum of the categories only when two or more show.
void CategoryRowVisibility(TFbQuery& q, TSortTable& sk, const TLoadArgs& args) {
    // Pairs of a category total row and the MB_JIGYOU value counted for it.
    const std::pair<int, int> rows[] = {{26, 8}, {28, 4}, {30, 2}, {31, 1}};
    int shown = 0;
    for (auto [row, category] : rows) {
        if (args.scope == 5) {
            q.SetSQL(
                "SELECT COUNT(*) FROM SISETUMST WHERE MB_JIGYOU=:JIGYOU AND (SCODE IN ( SELECT G.SCODE FROM "
                "SISETUGROUPLIST G WHERE G.GCODE=:GCODE )) ");
            q.ParamByName("GCODE").SetString(args.branchCode);
        } else {
            q.SetSQL("SELECT COUNT(*) FROM SISETUMST WHERE MB_JIGYOU=:JIGYOU");
        }
        q.ParamByName("JIGYOU").SetInteger(category);
        q.Open();
        // An empty result counts as no facility.
        const bool any = !q.Eof() && q.Field(0).AsInteger() > 0;
        q.Close();
        if (!any) sk[static_cast<size_t>(row)].SORTKEY = kHiddenSortKey;
        // A row hidden earlier does not count as shown, even when facilities exist.
        if (sk[static_cast<size_t>(row)].SORTKEY != kHiddenSortKey) ++shown;
    }
    // Row 32 is hidden unless at least two category rows show.
    if (shown < 2) sk[32].SORTKEY = kHiddenSortKey;
}

// Returns 0 when the facility is not found.
int FacilityCategory(TFbQuery& q, const std::string& facility) {
    q.SetSQL("SELECT MB_JIGYOU FROM SISETUMST WHERE SCODE=:SCODE ");
    q.ParamByName("SCODE").SetString(facility);
    q.Open();
    const int category = q.Eof() ? 0 : q.FieldByName("MB_JIGYOU").AsInteger();
    q.Close();
    return category;
}

// Grouping of the loaded rows: 1 the accounts' own group codes, 2 the medical chart's codes,
// 0 a mask of neither kind (the group fields stay empty).
int GroupMode(int mask) {
    // Mode 0 leaves the group fields empty unless report kind 3 or 4 fills them.
    if (mask == 0 || mask == 1 || mask == 8 || mask == 16 || mask == 255) return 1;
    if (mask == 2 || mask == 4) return 2;
    return 0;
}

// Fills rows from kMedicalFirstAccountRow upward and returns the last filled index. An empty
// result returns kMedicalFirstAccountRow - 1.
int FillRows(TFbQuery& q, TBalanceTable& b, TSortTable& sk, const TLoadArgs& args, int mask, bool fund) {
    q.Open();
    const TTrialBalanceColumns cols(q);
    // These columns may be absent. The text lambda then yields an empty string in place of their
    // value.
    TFbField* groupM3 = q.FindField("GROUPM3");
    TFbField* groupR1 = q.FindField("GROUPR1");
    TFbField* groupR2 = q.FindField("GROUPR2");
    const int mode = GroupMode(mask);
    int r = kMedicalFirstAccountRow - 1;
    while (!q.Eof()) {
        ++r;
        TBALANCE& row = FillRow(b, sk, r);
        TKMKREC& k = row.KMKREC;
        auto text = [](TFbField* f) { return f ? f->AsString() : std::string(); };
        // Report kinds 3 and 4 put GROUPM3 into all four group fields.
        if (args.reportKind == 3 || args.reportKind == 4) {
            const std::string g = text(groupM3);
            SetGroups(k, g, g, g, g);
        } else if (mode == 1) {
            const std::string g1 = cols.GROUPM1->AsString(), g2 = cols.GROUPM2->AsString();
            SetGroups(k, g1, g2, g1, g2);
        } else if (mode == 2) {
            const std::string g1 = text(groupR1), g2 = text(groupR2);
            SetGroups(k, g1, g2, g1, g2);
        }
        k.USERCODE = cols.USERCODE->AsString();
        k.KCODE = cols.KCODE->AsString();
        k.KNAME = cols.KNAME->AsString();
        k.BSPL = cols.BSPL->AsString();
        k.TAISHAKU = cols.TAISHAKU->AsInteger();
        // Sub-accounts are counted only for report kind 0.
        const int subCount = args.reportKind == 0 && cols.HOJCNT ? cols.HOJCNT->AsInteger() : 0;
        if (args.reportKind != 0) {
            row.MSTREC = cols.MSTREC ? cols.MSTREC->AsInteger() : 0;
            row.SUBREC = cols.SUBREC ? cols.SUBREC->AsInteger() : 0;
        }
        AddPeriodAmounts(row, cols);
        ComputeRunningBalances(row, k.TAISHAKU);

        // A corporation with a fund shows its capital as the fund, under the fund's heading.
        const bool fundCapital = fund && k.GROUPM1 == "3110";
        // A fund's capital account (group "3110") sorts under "3610".
        if (fundCapital && k.KNAME == "資本金") k.KNAME = "基金";
        TQSORT& entry = sk[static_cast<size_t>(r)];
        entry.BALINDEX = r;
        if (args.reportKind == 0)
            entry.SORTKEY = AccountSortKey(fundCapital ? "3610" : k.GROUPM1, k.USERCODE);
        else
            entry.SORTKEY = RecordSortKey(fundCapital ? "3610" : k.GROUPM2, row.SUBREC);

        // The cursor moves past the account record before ReadSubAccounts runs, so the sub-account
        // reading starts at the next record.
        q.Next();
        if (args.reportKind == 0 && subCount >= 1) ReadSubAccounts(q, cols, row, subCount);
    }
    q.Close();
    return r;
}

// Sets only the parameters the statement declares. SCODE and GCODE both take branchCode.
void SetParams(TFbQuery& q, const TLoadArgs& args, int mask) {
    for (const auto& p : q.Params()) {
        const std::string& n = p.Name();
        if (n == "TAX") q.ParamByName(n).SetInteger(TaxParameter(args.taxMode));
        if (n == "SCODE" || n == "GCODE") q.ParamByName(n).SetString(args.branchCode);
        if (n == "BCODE") q.ParamByName(n).SetString(args.deptCode);
        if (n == "HAIBUN") q.ParamByName(n).SetInteger(args.allocate);
        if (n == "JIGYOU") q.ParamByName(n).SetInteger(mask);
    }
}

int LoadNormal(TFbQuery& q, TBalanceTable& b, TSortTable& sk, const TLoadArgs& args, int mask, bool fund) {
    // A blank department code selects the procedure for the whole organisation.
    const bool noDept = TrimBlank(args.deptCode).empty();
    auto run = [&](const char* sql, const TLoadArgs& a) {
        q.SetSQL(sql);
        SetParams(q, a, mask);
        return FillRows(q, b, sk, a, mask, fund);
    };
    switch (args.scope) {
        case 0:
            // Scope 0 passes 0 as the category, while scope 1 passes the mask.
            return run(noDept ? "SELECT * From SP_SISANHYO( '' ,:TAX,0 ) "
                              : "SELECT * FROM SP_SISANHYO_BUMONGOKEI( :TAX, :BCODE, 0 ) ",
                       args);
        case 1:
            return run(noDept ? "SELECT * From SP_SISANHYO( '' ,:TAX ,:JIGYOU ) "
                              : "SELECT * FROM SP_SISANHYO_BUMONGOKEI( :TAX, :BCODE, :JIGYOU ) ",
                       args);
        case 2: return run("SELECT * From SP_SISANHYO_SISETU( :SCODE, :TAX ) ", args);
        case 3: return run("SELECT * From SP_SISANHYO_BUMON( :SCODE, :BCODE ,:TAX, :HAIBUN ) ", args);
        // Loads each department of group deptCode that belongs to facility branchCode and merges
        // the results.
        case 4: {
            std::vector<std::string> depts;
            q.SetSQL(
                "SELECT BCODE FROM GROUPLIST WHERE GCODE=:GCODE AND ( BCODE IN (SELECT BCODE FROM SISETUBUM WHERE "
                "SCODE=:SCODE)) ");
            q.ParamByName("GCODE").SetString(args.deptCode);
            q.ParamByName("SCODE").SetString(args.branchCode);
            for (q.Open(); !q.Eof(); q.Next()) depts.push_back(q.FieldByName("BCODE").AsString());
            q.Close();
            int last = kMedicalFirstAccountRow - 1;
            // The copies are taken before any department is loaded, so every later department
            // starts from tables that hold only captions.
            const TBalanceTable pristine = b;
            const TSortTable pristineKeys = sk;
            for (const std::string& dept : depts) {
                TLoadArgs one = args;
                one.deptCode = dept;
                q.SetSQL("SELECT * From SP_SISANHYO_BUMON( :SCODE, :BCODE ,:TAX, :HAIBUN ) ");
                SetParams(q, one, mask);
                // The first department fills b directly, and each later one is merged into it.
                if (last == kMedicalFirstAccountRow - 1) {
                    last = FillRows(q, b, sk, one, mask, fund);
                    continue;
                }
                TBalanceTable part = pristine;
                TSortTable partKeys = pristineKeys;
                const int partLast = FillRows(q, part, partKeys, one, mask, fund);
                last = MergeTrialBalance(b, sk, last, part, partKeys, partLast, kMedicalFirstAccountRow);
            }
            // With no departments, this is kMedicalFirstAccountRow - 1, meaning no account rows
            // were loaded.
            return last;
        }
        case 5: return run("SELECT * FROM SP_SISANHYO_GROUP( :GCODE ,:TAX) ", args);
        default: return kMedicalFirstAccountRow - 1;
    }
}

}  // namespace

int FillMedicalTrialBalance(TFbQuery& q, TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, const TLoadArgs& args) {
    {
        InitBalanceTables(b, sk);
        // Ensures the table reaches the first account row.
        if (b.size() <= kMedicalFirstAccountRow) FillRow(b, sk, kMedicalFirstAccountRow);
        // The fund applies only when the registry lookup exists and returns "有".
        const bool fund =
            env.db.getAccReg && env.db.getAccReg("法人概要", "基金", "文字", "無") == "有";
        int mask = args.jigyouMask;
        // Combined reports take captions of statement kind 2 with mask 0, and they also decide
        // which category rows show.
        if ((args.reportKind == 0 && (args.scope == 0 || args.scope == 5)) || args.reportKind == 3 ||
            args.reportKind == 4) {
            LoadCaptions(q, b, sk, 2, 0, fund);
            CategoryRowVisibility(q, sk, args);
        } else {
            // A mask of 0 is replaced by the facility's own category, which is 0 if the facility
            // is not found.
            if (mask == 0) mask = FacilityCategory(q, args.branchCode);
            LoadCaptions(q, b, sk, args.statementKind, mask, fund);
        }
        int last = kMedicalFirstAccountRow - 1;
        // Only report kind 0 loads account rows. Other kinds keep the captions alone.
        if (args.reportKind == 0) last = LoadNormal(q, b, sk, args, mask, fund);
        return last;
    }
}

void LoadMedicalTrialBalance(TBalanceTable& b, TSortTable& sk, const TLoadEnv& env, const TLoadArgs& args) {
    // The sort covers rows 0 to last, captions included.
    RunInSnapshot(env.db, "試算表読込", [&](TFbQuery& q) {
        const int last = FillMedicalTrialBalance(q, b, sk, env, args);
        SortBalanceKeys(sk, 0, last);
    });
}

}  // namespace rendo
