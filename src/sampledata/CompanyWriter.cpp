/*
 * Fills a Firebird database with one sample company, built from a TSampleCompany description and a
 * journal source. WriteSampleCompany first writes the basic information, the masters and the
 * amounts in one transaction, which commits as a whole or not at all. It then hands the journal to
 * WriteJournal, which runs transactions of its own. The helpers share only the transaction they
 * are given, and each reuses one query object whose SQL is replaced table by table. Within
 * WriteMasters, the accounts are inserted before the fixed-account rows that look them up by name.
 */
#include "CompanyWriter.h"

#include <string>
#include <vector>

#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"

namespace rendo {
namespace {

using std::chrono::year_month_day;

// Journal work is committed in slices, so that a million lines never sit in one transaction.
constexpr int kEntriesPerCommit = 20000;

// Binds the date only when year_month_day::ok() holds; an impossible date such as February 30
// clears the parameter instead of binding it.
void SetDateOrNull(TFbParam& p, const year_month_day& d)
{
    if (d.ok())
        p.SetDate(d);
    else
        p.Clear();
}

// Writes the single REC = 1 rows of ACCDEF1, TUSIN_ID and ACCVERSION in the caller's transaction.
// The old tax rate is the literal 8 in the SQL, and only the new rate comes from the company.
void WriteBasicInformation(TFbTransaction& tr, const TSampleCompany& c)
{
    TFbQuery q(tr);
    q.SetSQL(
        "INSERT INTO ACCDEF1 (REC, ENTTEXT, SHOUGOU, SKANA, SCODE1, POST, ADD1, ADD2, TEL, DATATYPE, CODETYPE,"
        " NENDO, TANTOU, KISHU, KIMATU, KAISI, ZKISHU, ZZKISHU, SIME, KAISINO, SITEN, BUMON, GENKA_USE,"
        " TAXDEFUH, TAXKANNI, TAXJIGYOU, OLD_TAX_RATE1, NEW_TAX_RATE1, CHG_DAYS1,"
        " GENKA_HWORD1, GENKA_HWORD2, GENKA_HWORD3, GENKA_HWORD4, GENKA_HWORD5, GENKA_HWORD6)"
        " VALUES (1, :ENTTEXT, :SHOUGOU, :SKANA, :SCODE1, :POST, :ADD1, :ADD2, :TEL, :DATATYPE, :CODETYPE,"
        " :NENDO, :TANTOU, :KISHU, :KIMATU, :KAISI, :ZKISHU, :ZZKISHU, :SIME, :KAISINO, :SITEN, :BUMON,"
        " :GENKA_USE, :TAXDEFUH, :TAXKANNI, :TAXJIGYOU, 8, :RATE, :CHG, :W1, :W2, :W3, :W4, :W5, :W6)");
    q.ParamByName("ENTTEXT").SetString(c.entText);
    q.ParamByName("SHOUGOU").SetString(c.shougou);
    q.ParamByName("SKANA").SetString(c.skana);
    q.ParamByName("SCODE1").SetString(c.scode1);
    q.ParamByName("POST").SetString(c.post);
    q.ParamByName("ADD1").SetString(c.add1);
    q.ParamByName("ADD2").SetString(c.add2);
    q.ParamByName("TEL").SetString(c.tel);
    q.ParamByName("DATATYPE").SetInteger(c.dataType);
    q.ParamByName("CODETYPE").SetInteger(c.codeType);
    q.ParamByName("NENDO").SetInteger(c.nendo);
    q.ParamByName("TANTOU").SetInteger(c.tantou);
    q.ParamByName("KISHU").SetDate(c.kishu);
    q.ParamByName("KIMATU").SetDate(c.kimatu);
    q.ParamByName("KAISI").SetDate(c.kaisi);
    // Only the two earlier-year start dates may be invalid; KISHU, KIMATU and KAISI above are
    // bound as they are.
    SetDateOrNull(q.ParamByName("ZKISHU"), c.zKishu);
    SetDateOrNull(q.ParamByName("ZZKISHU"), c.zzKishu);
    q.ParamByName("SIME").SetInteger(c.sime);
    q.ParamByName("KAISINO").SetInteger(c.kaisino);
    q.ParamByName("SITEN").SetInteger(c.siten);
    q.ParamByName("BUMON").SetInteger(c.bumon);
    q.ParamByName("GENKA_USE").SetInteger(c.genkaUse);
    q.ParamByName("TAXDEFUH").SetInteger(c.taxDefUh);
    q.ParamByName("TAXKANNI").SetInteger(c.taxKanni);
    q.ParamByName("TAXJIGYOU").SetInteger(c.taxJigyou);
    q.ParamByName("RATE").SetInt64(c.taxRate);
    // The rate change date is a constant here, not a field of the company.
    q.ParamByName("CHG").SetDate(year_month_day{std::chrono::year{2019}, std::chrono::October, std::chrono::day{1}});
    // W1 to W6 are always bound. Extra genkaWords beyond six are ignored, and missing ones become
    // empty strings; with four words, W5 and W6 are empty.
    for (int i = 0; i < 6; ++i)
        q.ParamByName("W" + std::to_string(i + 1))
            .SetString(i < static_cast<int>(c.genkaWords.size()) ? c.genkaWords[i] : std::string());
    q.ExecSQL();

    // The communication id of the data set; the sample data sets never communicate.
    q.SetSQL("INSERT INTO TUSIN_ID (REC, HOLDER, PASWORD) VALUES (1, '', '')");
    q.ExecSQL();

    q.SetSQL("INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (1, :MAJOR, :MINOR1, :MINOR2)");
    q.ParamByName("MAJOR").SetInteger(c.verMajor);
    q.ParamByName("MINOR1").SetInteger(c.verMinor1);
    q.ParamByName("MINOR2").SetInteger(c.verMinor2);
    q.ExecSQL();
}

// Writes every master table from the company's lists in the caller's transaction. The single query
// q is re-prepared for each table, so its parameters only ever belong to the current SQL.
void WriteMasters(TFbTransaction& tr, const TSampleCompany& c)
{
    TFbQuery q(tr);
    q.SetSQL(
        "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, GROUPM1, GROUPM2, GROUPM3, GROUPR1, GROUPR2, BSPL, DAC,"
        " USE, MSTREC, SUBREC, EXT1_A4, EXT1_A3, EXT1_KS, KEIHKUBU, ZEIKUBUN) VALUES (:KCODE, :USERCODE, :KNAME,"
        " :GROUPM1, :GROUPM2, :GROUPM3, :GROUPR1, :GROUPR2, :BSPL, :DAC, :USE, :MSTREC, :SUBREC, :A4, :A3, :KS,"
        " :KEIHKUBU, :ZEIKUBUN)");
    for (const TSampleAccount& a : c.accounts) {
        q.ParamByName("KCODE").SetString(a.kcode);
        q.ParamByName("USERCODE").SetString(a.usercode);
        q.ParamByName("KNAME").SetString(a.name);
        q.ParamByName("GROUPM1").SetString(a.groupM1);
        q.ParamByName("GROUPM2").SetString(a.groupM2);
        q.ParamByName("GROUPM3").SetString(a.groupM3);
        q.ParamByName("GROUPR1").SetString(a.groupR1);
        q.ParamByName("GROUPR2").SetString(a.groupR2);
        // BSPL is a single char, sent as a one-character string.
        q.ParamByName("BSPL").SetString(std::string(1, a.bspl));
        q.ParamByName("DAC").SetInteger(a.dac);
        q.ParamByName("USE").SetInteger(a.use);
        q.ParamByName("MSTREC").SetInteger(a.mstrec);
        q.ParamByName("SUBREC").SetInteger(a.subrec);
        q.ParamByName("A4").SetInteger(a.ext1A4);
        q.ParamByName("A3").SetInteger(a.ext1A3);
        q.ParamByName("KS").SetInteger(a.ext1KS);
        q.ParamByName("KEIHKUBU").SetString(a.keihkubu);
        q.ParamByName("ZEIKUBUN").SetInteger(a.zeikubun);
        q.ExecSQL();
    }

    q.SetSQL("INSERT INTO HOJYOMST (KCODE, HCODE, HNAME) VALUES (:KCODE, :HCODE, :HNAME)");
    for (const TSampleSubAccount& s : c.subAccounts) {
        q.ParamByName("KCODE").SetString(s.kcode);
        q.ParamByName("HCODE").SetString(s.hcode);
        q.ParamByName("HNAME").SetString(s.name);
        q.ExecSQL();
    }

    // KCODE is the lowest account code whose KNAME equals the given name, or '' when none matches.
    // For two accounts of that name coded "100" and "200", it is "100". This works only because
    // KAMOKUMST was filled above in the same transaction. The one KNAME value fills both places it
    // appears.
    q.SetSQL("INSERT INTO ACCDEF2 (REC, KNAME, KCODE) VALUES (:REC, :KNAME,"
             " COALESCE((SELECT FIRST 1 K.KCODE FROM KAMOKUMST K WHERE K.KNAME = :KNAME ORDER BY K.KCODE), ''))");
    for (const auto& [rec, name] : c.fixedAccounts) {
        q.ParamByName("REC").SetInteger(rec);
        q.ParamByName("KNAME").SetString(name);
        q.ExecSQL();
    }

    q.SetSQL("INSERT INTO BUMONMST (BCODE, BNAME) VALUES (:CODE, :NAME)");
    for (const TSampleCode& d : c.departments) {
        q.ParamByName("CODE").SetString(d.code);
        q.ParamByName("NAME").SetString(d.name);
        q.ExecSQL();
    }
    q.SetSQL("INSERT INTO HAIBUNRITU (BCODE, RITU) VALUES (:CODE, :RITU)");
    for (const auto& [code, rate] : c.allocationPercent) {
        q.ParamByName("CODE").SetString(code);
        q.ParamByName("RITU").SetMoney(rate);
        q.ExecSQL();
    }
    q.SetSQL("INSERT INTO GROUPLIST (GCODE, BCODE) VALUES (:G, :C)");
    for (const auto& [group, code] : c.departmentGroups) {
        q.ParamByName("G").SetString(group);
        q.ParamByName("C").SetString(code);
        q.ExecSQL();
    }

    // The blank code stands for the company as a whole; it exists whether branches are kept or not.
    q.SetSQL("INSERT INTO SISETUMST (SCODE, SNAME, MB_JIGYOU) VALUES (:CODE, :NAME, :JIGYOU)");
    q.ParamByName("CODE").SetString(" ");
    q.ParamByName("NAME").SetString(c.shougou);
    q.ParamByName("JIGYOU").SetInteger(0);
    q.ExecSQL();
    for (const TSampleBranch& b : c.branches) {
        q.ParamByName("CODE").SetString(b.scode);
        q.ParamByName("NAME").SetString(b.name);
        q.ParamByName("JIGYOU").SetInteger(b.jigyou);
        q.ExecSQL();
    }
    q.SetSQL("INSERT INTO SISETUGROUPLIST (GCODE, SCODE) VALUES (:G, :C)");
    for (const auto& [group, code] : c.branchGroups) {
        q.ParamByName("G").SetString(group);
        q.ParamByName("C").SetString(code);
        q.ExecSQL();
    }

    q.SetSQL("INSERT INTO SISETUBUM (SCODE, BCODE) VALUES (:S, :B)");
    for (const auto& [scode, bcode] : c.branchDepartments) {
        q.ParamByName("S").SetString(scode);
        q.ParamByName("B").SetString(bcode);
        q.ExecSQL();
    }

    // EXTERA4 is written first, then EXTERA3. SUBREC counts 1, 2, … in list order and restarts for
    // each table.
    for (int form : {4, 3}) {
        q.SetSQL(std::string("INSERT INTO EXTERA") + (form == 4 ? "4" : "3") +
                 " (REC, SUBREC, KNAME1) VALUES (:REC, :SUBREC, :NAME)");
        int order = 0;
        for (const auto& [rec, name] : form == 4 ? c.extera4 : c.extera3) {
            q.ParamByName("REC").SetInteger(rec);
            q.ParamByName("SUBREC").SetInteger(++order);
            q.ParamByName("NAME").SetString(name);
            q.ExecSQL();
        }
    }

    q.SetSQL("INSERT INTO ACCREG (AGROUP, ACODE, ATYPE, ATEXT) VALUES (:AGROUP, :ACODE, :ATYPE, :ATEXT)");
    for (const TSampleSetting& s : c.settings) {
        q.ParamByName("AGROUP").SetString(s.group);
        q.ParamByName("ACODE").SetString(s.code);
        q.ParamByName("ATYPE").SetString(s.type);
        q.ParamByName("ATEXT").SetString(s.text);
        q.ExecSQL();
    }

    // Operators with rights on this data set may use every branch of it; a data set without
    // branches has the company as a whole (the blank code) as its one branch.
    TFbQuery license(tr);
    // A second query is needed because q is re-prepared for OPDEFSISETU in the same loop. Each
    // operator gets one license row and one row per usable branch, so 2 operators and 3 branches
    // give 2 license rows and 6 branch rows.
    license.SetSQL("INSERT INTO OPLICENSE (OPCODE, LICENSE) VALUES (:OPCODE, 1)");
    q.SetSQL("INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (:OPCODE, :SCODE)");
    std::vector<std::string> usable;
    for (const TSampleBranch& b : c.branches)
        usable.push_back(b.scode);
    // Without branches, the blank code inserted into SISETUMST above is the only branch.
    if (usable.empty())
        usable.push_back(" ");
    for (int32_t op : c.permittedOperators) {
        license.ParamByName("OPCODE").SetInteger(op);
        license.ExecSQL();
        for (const std::string& scode : usable) {
            q.ParamByName("OPCODE").SetInteger(op);
            q.ParamByName("SCODE").SetString(scode);
            q.ExecSQL();
        }
    }
}

// Binds the four-part key that KAISIZAN, KANENDO and YOSAN share.
void SetKey(TFbQuery& q, const TSampleAmounts& row)
{
    q.ParamByName("KCODE").SetString(row.kcode);
    q.ParamByName("HCODE").SetString(row.hcode);
    q.ParamByName("SCODE").SetString(row.scode);
    q.ParamByName("BCODE").SetString(row.bcode);
}

// Writes opening balances, past-year balances and budgets. Rows need at least 1, 17 and 45 values
// respectively. A shorter vector makes at() throw, and nothing of the first transaction is
// committed.
void WriteAmounts(TFbTransaction& tr, const TSampleCompany& c)
{
    TFbQuery q(tr);
    q.SetSQL("INSERT INTO KAISIZAN (KCODE, HCODE, SCODE, BCODE, KAISIZAN) VALUES (:KCODE, :HCODE, :SCODE, :BCODE, :V)");
    for (const TSampleAmounts& row : c.openings) {
        SetKey(q, row);
        q.ParamByName("V").SetMoney(row.values.at(0));
        q.ExecSQL();
    }

    // KISHU takes :V0 and ZAN01 to ZAN16 take :V1 to :V16, so row.values[0..16] map in order.
    std::string columns = "NENDO, KCODE, HCODE, SCODE, BCODE, KISHU";
    std::string values = ":NENDO, :KCODE, :HCODE, :SCODE, :BCODE, :V0";
    for (int p = 1; p <= 16; ++p) {
        const std::string n = (p < 10 ? "0" : "") + std::to_string(p);
        columns += ", ZAN" + n;
        values += ", :V" + std::to_string(p);
    }
    q.SetSQL("INSERT INTO KANENDO (" + columns + ") VALUES (" + values + ")");
    // Each past year's rows carry that year in NENDO.
    for (const auto& [nendo, rows] : c.pastYears)
        for (const TSampleAmounts& row : rows) {
            q.ParamByName("NENDO").SetInteger(nendo);
            SetKey(q, row);
            for (int i = 0; i <= 16; ++i)
                q.ParamByName("V" + std::to_string(i)).SetMoney(row.values.at(i));
            q.ExecSQL();
        }

    columns = "KCODE, HCODE, SCODE, BCODE";
    values = ":KCODE, :HCODE, :SCODE, :BCODE";
    // The three budget sets give YOSAN01–15, YOSAN201–215 and YOSAN301–315. The V index runs on
    // without restarting, so YOSAN201 is :V15 and YOSAN315 is :V44.
    int index = 0;
    for (const char* set : {"", "2", "3"})
        for (int p = 1; p <= 15; ++p) {
            columns += std::string(", YOSAN") + set + (p < 10 ? "0" : "") + std::to_string(p);
            values += ", :V" + std::to_string(index++);
        }
    q.SetSQL("INSERT INTO YOSAN (" + columns + ") VALUES (" + values + ")");
    for (const TSampleAmounts& row : c.budgets) {
        SetKey(q, row);
        for (int i = 0; i < 45; ++i)
            q.ParamByName("V" + std::to_string(i)).SetMoney(row.values.at(i));
        q.ExecSQL();
    }
}

// Pulls entries from journal until it returns false, reusing one TSampleEntry. Each entry gets
// SEQNO = DENNO = its running number from 1, and its lines are numbered from 1.
TJournalCount WriteJournal(TFbDatabase& db, const TJournalSource& journal)
{
    TJournalCount count;
    TFbTransaction tr(db, {"write", "concurrency", "nowait"});
    TFbQuery entry(tr);
    entry.SetSQL("INSERT INTO SIWAKE (SEQNO, DENDATE, PERIOD, DENNO, TEKIYOU) VALUES (:SEQNO, :DENDATE, :PERIOD, :DENNO, :TEKIYOU)");
    TFbQuery line(tr);
    line.SetSQL(
        "INSERT INTO SIWAKE_MEISAI (SEQNO, LINENO, TAISHAKU, KCODE, HCODE, SCODE, BCODE, KINGAKU, ZEIGAKU, ZEIKUBUN)"
        " VALUES (:SEQNO, :LINENO, :TAISHAKU, :KCODE, :HCODE, :SCODE, :BCODE, :KINGAKU, :ZEIGAKU, :ZEIKUBUN)");
    TSampleEntry e;
    tr.StartTransaction();
    while (journal(e)) {
        // The count is 64-bit but SEQNO is 32-bit, so the cast takes the count as it stands.
        const int32_t seqno = static_cast<int32_t>(++count.entries);
        entry.ParamByName("SEQNO").SetInteger(seqno);
        entry.ParamByName("DENDATE").SetDate(e.date);
        entry.ParamByName("PERIOD").SetInteger(e.period);
        entry.ParamByName("DENNO").SetInteger(seqno);
        entry.ParamByName("TEKIYOU").SetString(e.tekiyou);
        entry.ExecSQL();
        int lineNo = 0;
        for (const TSampleLine& l : e.lines) {
            line.ParamByName("SEQNO").SetInteger(seqno);
            line.ParamByName("LINENO").SetInteger(++lineNo);
            line.ParamByName("TAISHAKU").SetInteger(l.side);
            line.ParamByName("KCODE").SetString(l.kcode);
            line.ParamByName("HCODE").SetString(l.hcode);
            line.ParamByName("SCODE").SetString(l.scode);
            line.ParamByName("BCODE").SetString(l.bcode);
            line.ParamByName("KINGAKU").SetMoney(l.amount);
            line.ParamByName("ZEIGAKU").SetMoney(l.tax);
            line.ParamByName("ZEIKUBUN").SetInteger(l.zeikubun);
            line.ExecSQL();
            ++count.lines;
        }
        // With 45,000 entries, commits happen after entries 20,000 and 40,000, and the last 5,000
        // go in the final Commit. Slices already committed stay in the database if a later step
        // throws.
        if (count.entries % kEntriesPerCommit == 0) {
            tr.Commit();
            tr.StartTransaction();
        }
    }
    if (count.entries > 0) {
        TFbQuery gen(tr);
        // GEN_ID adds N minus the generator's current value, which sets it to N: at 5 with N =
        // 120, the step is 115. The next number the generator hands out follows the last SEQNO
        // written. The step is skipped when there were no entries.
        gen.SetSQL("SELECT GEN_ID(GEN_SIWAKE, CAST(:N AS BIGINT) - GEN_ID(GEN_SIWAKE, 0)) FROM RDB$DATABASE");
        gen.ParamByName("N").SetInt64(count.entries);
        gen.Open();
        gen.Close();
    }
    tr.Commit();
    return count;
}

}  // namespace

// The inner block ends the master transaction before the journal's starts. If anything in it
// throws, the journal is never written; the journal counts are returned.
TJournalCount WriteSampleCompany(TFbDatabase& db, const TSampleCompany& company, const TJournalSource& journal)
{
    {
        TFbTransaction tr(db, {"write", "concurrency", "nowait"});
        tr.StartTransaction();
        WriteBasicInformation(tr, company);
        WriteMasters(tr, company);
        WriteAmounts(tr, company);
        tr.Commit();
    }
    return WriteJournal(db, journal);
}

}  // namespace rendo
