#pragma once
// A chart made larger than the balance tables' starting size: accounts added to a sample company
// database, each with an amount booked in the journal, so that every one has a balance.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"

namespace rendo::test {

//! Where the booked lines go: a branch or facility and a department ('' for none).
struct TBookedPlace {
    std::string scode, bcode;
};

//! Adds `count` accounts in use (user codes "N000" on) that take in turn the groups, kind and
//! direction of the chart's own accounts, so they spread over every group. Every account of
//! `subsEvery` gets two sub-accounts, the amount booked on the second. Each new account gets one
//! amount on its own side in one of the sixteen periods, balanced by the cash account, all in the
//! journal, so the per-period totals follow as they do for any entry.
inline void AddAccountsWithBalances(TFbDatabase& db, int count, const TBookedPlace& place = {}, int subsEvery = 50) {
    struct TTemplate {
        std::string g1, g2, g3, r1, r2, bspl;
        int dac = 1;
    };
    struct TLine {
        std::string kcode, hcode;
        int side = 1;  // 1 debit, 2 credit
        int64_t yen = 0;
    };
    TFbTransaction tr(db, {"write", "concurrency", "nowait"});
    tr.StartTransaction();
    std::vector<TTemplate> templates;
    {
        TFbQuery q(tr);
        q.SetSQL("SELECT GROUPM1, GROUPM2, GROUPM3, GROUPR1, GROUPR2, BSPL, DAC FROM KAMOKUMST "
                 "WHERE USE = 1 AND GROUPM1 <> '9900' ORDER BY KCODE");
        for (q.Open(); !q.Eof(); q.Next())
            templates.push_back({q.FieldByName("GROUPM1").AsString(), q.FieldByName("GROUPM2").AsString(),
                                 q.FieldByName("GROUPM3").AsString(), q.FieldByName("GROUPR1").AsString(),
                                 q.FieldByName("GROUPR2").AsString(), q.FieldByName("BSPL").AsString(),
                                 q.FieldByName("DAC").AsInteger()});
        q.Close();
    }
    std::string cash;
    {
        TFbQuery q(tr);
        q.SetSQL("SELECT KCODE FROM ACCDEF2 WHERE KNAME = '現金'");
        q.Open();
        cash = q.FieldByName("KCODE").AsString();
        q.Close();
    }

    std::vector<std::vector<TLine>> byPeriod(16);
    TFbQuery account(tr);
    account.SetSQL(
        "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, GROUPM1, GROUPM2, GROUPM3, GROUPR1, GROUPR2, BSPL, DAC) "
        "VALUES (:KCODE, :USERCODE, :KNAME, :G1, :G2, :G3, :R1, :R2, :BSPL, :DAC)");
    TFbQuery sub(tr);
    sub.SetSQL("INSERT INTO HOJYOMST (KCODE, HCODE, HNAME) VALUES (:KCODE, :HCODE, :HNAME)");
    for (int i = 0; i < count; ++i) {
        const TTemplate& t = templates[static_cast<size_t>(i) % templates.size()];
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", i);
        const std::string user = std::string("N") + digits;
        const std::string kcode = "XN" + std::string(digits);
        account.ParamByName("KCODE").SetString(kcode);
        account.ParamByName("USERCODE").SetString(user);
        account.ParamByName("KNAME").SetString("追加科目" + user);
        account.ParamByName("G1").SetString(t.g1);
        account.ParamByName("G2").SetString(t.g2);
        account.ParamByName("G3").SetString(t.g3);
        account.ParamByName("R1").SetString(t.r1);
        account.ParamByName("R2").SetString(t.r2);
        account.ParamByName("BSPL").SetString(t.bspl);
        account.ParamByName("DAC").SetInteger(t.dac);
        account.ExecSQL();
        std::string hcode = " ";
        if (subsEvery > 0 && i % subsEvery == 0) {
            for (const char* code : {"01", "02"}) {
                sub.ParamByName("KCODE").SetString(kcode);
                sub.ParamByName("HCODE").SetString(code);
                sub.ParamByName("HNAME").SetString("追加補助" + user + "-" + code);
                sub.ExecSQL();
            }
            hcode = "02";
        }
        const bool debitSide = t.dac == 1 || t.dac == 4;
        byPeriod[static_cast<size_t>(i % 16)].push_back({kcode, hcode, debitSide ? 1 : 2, 1000 + 37 * int64_t{i}});
    }

    TFbQuery seq(tr);
    seq.SetSQL("SELECT GEN_ID(GEN_SIWAKE, 1) FROM RDB$DATABASE");
    TFbQuery entry(tr);
    entry.SetSQL("INSERT INTO SIWAKE (SEQNO, DENDATE, PERIOD, TEKIYOU) "
                 "VALUES (:SEQNO, (SELECT DATEADD(MONTH, :MONTH, KISHU) FROM ACCDEF1 WHERE REC = 1), :PERIOD, '追加科目')");
    TFbQuery line(tr);
    line.SetSQL("INSERT INTO SIWAKE_MEISAI (SEQNO, LINENO, TAISHAKU, KCODE, HCODE, SCODE, BCODE, KINGAKU, ZEIGAKU) "
                "VALUES (:SEQNO, :LINENO, :TAISHAKU, :KCODE, :HCODE, :SCODE, :BCODE, :KINGAKU, 0)");
    for (int p = 1; p <= 16; ++p) {
        std::vector<TLine>& lines = byPeriod[static_cast<size_t>(p - 1)];
        if (lines.empty()) continue;
        int64_t debits = 0, credits = 0;
        for (const TLine& l : lines) (l.side == 1 ? debits : credits) += l.yen;
        if (credits) lines.push_back({cash, " ", 1, credits});
        if (debits) lines.push_back({cash, " ", 2, debits});
        seq.Open();
        const int32_t seqno = seq.Field(0).AsInteger();
        seq.Close();
        entry.ParamByName("SEQNO").SetInteger(seqno);
        entry.ParamByName("MONTH").SetInteger(p - 1 - p / 4);  // the fiscal month of the period, from 0
        entry.ParamByName("PERIOD").SetInteger(p);
        entry.ExecSQL();
        int lineNo = 0;
        for (const TLine& l : lines) {
            line.ParamByName("SEQNO").SetInteger(seqno);
            line.ParamByName("LINENO").SetInteger(++lineNo);
            line.ParamByName("TAISHAKU").SetInteger(l.side);
            line.ParamByName("KCODE").SetString(l.kcode);
            line.ParamByName("HCODE").SetString(l.hcode);
            line.ParamByName("SCODE").SetString(place.scode);
            line.ParamByName("BCODE").SetString(place.bcode);
            line.ParamByName("KINGAKU").SetMoney(l.yen * 10000);
            line.ExecSQL();
        }
    }
    tr.Commit();
}

}  // namespace rendo::test
