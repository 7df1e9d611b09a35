/*
 * Reads and writes the operator's and the system's settings in the system database, always on
 * IBTransactionDEF, with each operation inside a TTransactionScope that commits or rolls back only
 * a transaction it started itself. fnGetSysDef loads the operator's SYSDEF row, creating it
 * through InsertNewOperator when it is missing. It unpacks the RESERVE2 and RESERVE4 bit masks
 * into switch arrays and pushes two of those switches into the session. fnPutSysDef pulls them
 * back and packs them again, so the two must stay symmetric. The registry is split into throwing
 * workers (ReadSysReg, WriteSysReg) and reporting wrappers that turn a failure into a report plus
 * a default or false.
 */
#include "DataModule.h"

#include "ConnectionSettings.h"
#include "DbErrorReport.h"
#include "FbError.h"
#include "Gengo.h"
#include "SelectedData.h"
#include "SharedSettings.h"
#include "TextRoutines.h"

// The operator's and the system's settings in the system database: the operator's display row,
// the logon row, the era table, the system registry and SYSTEMINI.

namespace rendo {

namespace {

// Messages handed to ReportDbError by the reporting operations below; the operations with no
// message of their own pass an empty one.
const char* const kMsgGetSysDef = "システム情報の取得に失敗しました。\rアプリケーションを終了します。";
const char* const kMsgPutSysDef = "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。";
const char* const kMsgDeleteLogon = "ログイン情報の削除に失敗しました。";
const char* const kMsgGetSysReg = "システム共通変数の取得に失敗しました。";
const char* const kMsgPutSysReg = "システム共通変数の保存に失敗しました。";

}  // namespace

// --- start-up settings ---------------------------------------------------------------------------

void TDM::InsertNewOperator() {
    // Runs inside the caller's transaction and throws on failure, so the caller's scope rolls the
    // insert back. SankakuPlus is the literal 1, while KingakuPlus, the font, DataDir and the
    // reserve columns are left out of the INSERT and take whatever the table gives them.
    const TConnectionSettings& cs = ctx_.Connection;
    // OEM mode picks the second default of every column and also seeds registry rows for the new
    // operator.
    const bool oem = ctx_.Shared.OemMode != 0;
    TFbQuery ins(IBTransactionDEF, "IBQSysDefPut");
    ins.AddSQL("INSERT INTO SYSDEF(OPCODE,SankakuPlus,ColHeaderColor,ColHeaderGradColor1,ColHeaderGradColor2,");
    ins.AddSQL("ClientColor,ClientColor1,ClientColor2,TotalColor,ActiveColor,NetColor1,NetColor2,PLineColor1,PLineColor2,DICSWITCH,DicTekAuto,DicTorAuto)");
    ins.AddSQL("VALUES(:OPCODE,1,:ColHeaderColor,:ColHeaderGradColor1,:ColHeaderGradColor2,");
    ins.AddSQL(":ClientColor,:ClientColor1,:ClientColor2,:TotalColor,:ActiveColor,:NetColor1,:NetColor2,:PLineColor1,:PLineColor2,:DICSWITCH,:DicTekAuto,:DicTorAuto)");
    // Each column carries a normal and an OEM default; for example, ActiveColor is set to 2386943
    // normally and to 32768 in OEM mode.
    const struct {
        const char* name;
        int32_t normal;
        int32_t inOem;
    } values[] = {
        {"ColHeaderColor", 14408667, 14408667}, {"ColHeaderGradColor1", 16777215, 16777215},
        {"ColHeaderGradColor2", 14408667, 14408667}, {"ClientColor", 16777215, 16777215},
        {"ClientColor1", 16777215, 16777215},     {"ClientColor2", 14807295, 15925230},
        {"TotalColor", 9357311, 14090184},        {"ActiveColor", 2386943, 32768},
        {"NetColor1", 14155735, 14155735},        {"NetColor2", 14155735, 14155735},
        {"PLineColor1", 30976, 30976},            {"PLineColor2", 30976, 30976},
        {"DICSWITCH", 0, 2},                      {"DicTekAuto", 1, 2},
        {"DicTorAuto", 1, 0},
    };
    ins.ParamByName("OPCODE").SetInteger(cs.OperatorCode);
    // Every name in the table must match a parameter of the INSERT above.
    for (const auto& v : values) ins.ParamByName(v.name).SetInteger(oem ? v.inOem : v.normal);
    ins.ExecSQL();

    if (oem) {
        // Each pair is a registry code and the integer stored under the operator's own code.
        const std::pair<const char*, int> settings[] = {
            {"次項目移動区分", 1},     {"科目コード桁数", 0},     {"補助コード桁数", 0},     {"部門コード桁数", 1},
            {"仕訳日付フォーカス", 1}, {"元帳最終行残高出力区", 1}, {"試算表集計出力区分", 1}, {"元帳１行出力区分", 0},
            {"元帳付箋マーク出力区", 0}, {"連想辞書抽出条件区分", 1},
        };
        // A new operator has no rows yet, so these writes create them.
        for (const auto& [code, value] : settings)
            WriteSysReg(code, kRegInteger, cs.OperatorCode, TRegValue::OfInteger(value), true);
    }
}

// Returns false after reporting on any failure, the registry reads included. Because SysDef is
// replaced before those reads, a failure in them leaves the new SysDef in place.
bool TDM::fnGetSysDef() {
    TConnectionSettings& cs = ctx_.Connection;
    try {
        {
            // The scope sits in an inner block so that the SYSDEF transaction has ended before the
            // ReadSysReg calls below, which then start and commit their own.
            TTransactionScope scope(IBTransactionDEF);
            TFbQuery q(IBTransactionDEF, "IBQSysDefGet");
            q.SetSQL("SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
            q.ParamByName("OPCODE").SetInteger(cs.OperatorCode);
            q.Open();
            // When no row exists, it is created and the same query is reopened. The reopen runs in
            // the same transaction, so it sees the uncommitted insert, and a row that is still
            // missing becomes an error.
            if (q.Eof()) {
                q.Close();
                InsertNewOperator();
                q.Open();
                if (q.Eof()) throw std::runtime_error("SYSDEF row of operator " + std::to_string(cs.OperatorCode) + " missing");
            }
            // A column the row lacks yields the given default instead of throwing.
            auto intField = [&q](const char* name, int32_t def) {
                TFbField* f = q.FindField(name);
                return f ? f->AsInteger() : def;
            };
            auto textField = [&q](const char* name) {
                TFbField* f = q.FindField(name);
                return f ? f->AsString() : std::string();
            };
            TSysDefRec r;
            r.OPCODE = cs.OperatorCode;
            r.SankakuPlus = intField("SANKAKUPLUS", 1);
            r.KingakuPlus = intField("KINGAKUPLUS", 0);
            r.ColHeaderColor = intField("COLHEADERCOLOR", 0);
            r.ColHeaderGradColor1 = intField("COLHEADERGRADCOLOR1", 0);
            r.ColHeaderGradColor2 = intField("COLHEADERGRADCOLOR2", 0);
            r.ClientColor = intField("CLIENTCOLOR", 0);
            r.ClientColor1 = intField("CLIENTCOLOR1", 0);
            r.ClientColor2 = intField("CLIENTCOLOR2", 0);
            r.TotalColor = intField("TOTALCOLOR", 0);
            r.ActiveColor = intField("ACTIVECOLOR", 0);
            r.NetColor1 = intField("NETCOLOR1", 0);
            r.NetColor2 = intField("NETCOLOR2", 0);
            r.PLineColor1 = intField("PLINECOLOR1", 0);
            r.PLineColor2 = intField("PLINECOLOR2", 0);
            r.DICSWITCH = intField("DICSWITCH", 0);
            r.DicTekAuto = intField("DICTEKAUTO", 0);
            r.DicTorAuto = intField("DICTORAUTO", 0);
            r.FontName = textField("FONTNAME");
            r.FontSize = intField("FONTSIZE", 0);
            r.DataDir = textField("DATADIR");
            r.Reserve1 = intField("RESERVE1", 0);
            r.Reserve3 = intField("RESERVE3", 0);
            r.Reserve5 = intField("RESERVE5", 0);
            // Bit n-1 of the mask becomes switch n. For example, RESERVE4 = 513 (bits 0 and 9)
            // sets Reserve4Switches[0] and [9] to 1 and every other switch to 0.
            const uint32_t reserve2 = static_cast<uint32_t>(intField("RESERVE2", 0));
            const uint32_t reserve4 = static_cast<uint32_t>(intField("RESERVE4", 0));
            for (int n = 1; n <= 2; ++n) r.Reserve2Switches[n - 1] = (reserve2 >> (n - 1)) & 1u;
            for (int n = 1; n <= 24; ++n) r.Reserve4Switches[n - 1] = (reserve4 >> (n - 1)) & 1u;
            q.Close();
            SysDef = r;
            // The saved DATADIR becomes the session's selected data path; fnPutSysDef writes the
            // path back from the session.
            cs.SelectedDataPath = r.DataDir;
            // Switch 1 drives SharedAutoMode and switch 10 drives the wareki display. fnPutSysDef
            // reads both back from these same places before it saves.
            ctx_.Selected.SharedAutoMode = r.Reserve4Switches[0];
            SetWarekiDisplay(r.Reserve4Switches[9] == 1);

            TFbQuery ini(IBTransactionDEF);
            ini.SetSQL("SELECT RESERVE1 FROM SYSTEMINI WHERE REC=:REC");
            // RESERVE1 of SYSTEMINI record 20 gives StandAloneSwitch; when the record is missing
            // the switch is 0.
            ini.ParamByName("REC").SetInteger(20);
            ini.Open();
            StandAloneSwitch = ini.Eof() ? 0 : ini.FieldByName("RESERVE1").AsInteger();
            ini.Close();
            scope.Commit();
        }
        // The registry key ignores the operator and uses GroupId * 10000 + 9999 (GroupId 3 gives
        // 39999), so every operator of a group reads one row. ReadSysReg inserts the row with "1"
        // when it is missing.
        DataCheckSwitch = ReadSysReg("データ破損チェック区", kRegInteger, cs.GroupId * 10000 + 9999, "1").AsInteger();
        TegataSousaiKubun = ReadSysReg("決算書手形相殺区分", kRegInteger, cs.OperatorCode, "0").AsInteger();
        return true;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.fnGetSysDef", kMsgGetSysDef, true);
        return false;
    }
}

// Copies only the loaded settings and rights; the connections and the session context of this
// module stay its own.
void TDM::TakeOperatorSettings(const TDM& logon) {
    SysDef = logon.SysDef;
    StandAloneSwitch = logon.StandAloneSwitch;
    JobLevel = logon.JobLevel;
    DataCheckSwitch = logon.DataCheckSwitch;
    TegataSousaiKubun = logon.TegataSousaiKubun;
}

bool TDM::fnPutSysDef() {
    const TConnectionSettings& cs = ctx_.Connection;
    // Refreshes switches 1 and 10 and DataDir from the live session state before packing, so the
    // saved row matches what the session shows.
    SysDef.Reserve4Switches[0] = ctx_.Selected.SharedAutoMode == 1 ? 1 : 0;
    SysDef.Reserve4Switches[9] = WarekiDisplay() ? 1 : 0;
    SysDef.DataDir = cs.SelectedDataPath;
    // Only a switch equal to exactly 1 sets its bit, and any other value is saved as 0. For
    // example, switches 1 and 10 at 1 pack RESERVE4 as 1 | 512 = 513.
    uint32_t reserve2 = 0, reserve4 = 0;
    for (size_t i = 0; i < SysDef.Reserve2Switches.size(); ++i)
        if (SysDef.Reserve2Switches[i] == 1) reserve2 |= 1u << i;
    for (size_t i = 0; i < SysDef.Reserve4Switches.size(); ++i)
        if (SysDef.Reserve4Switches[i] == 1) reserve4 |= 1u << i;
    // This is a plain UPDATE, so with no row for the operator nothing is written, yet the call
    // still returns true.
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "IBQSysDefPut");
        q.AddSQL("UPDATE SYSDEF SET SankakuPlus=:SankakuPlus,KingakuPlus=:KingakuPlus,ColHeaderColor=:ColHeaderColor,");
        q.AddSQL("ColHeaderGradColor1=:ColHeaderGradColor1,ColHeaderGradColor2=:ColHeaderGradColor2,ClientColor=:ClientColor,");
        q.AddSQL("ClientColor1=:ClientColor1,ClientColor2=:ClientColor2,TotalColor=:TotalColor,ActiveColor=:ActiveColor,");
        q.AddSQL("NetColor1=:NetColor1,NetColor2=:NetColor2,PLineColor1=:PLineColor1,PLineColor2=:PLineColor2,");
        q.AddSQL("DICSWITCH=:DICSWITCH,DicTekAuto=:DicTekAuto,DicTorAuto=:DicTorAuto,FontName=:FontName,FontSize=:FontSize,");
        q.AddSQL("DataDir=:DataDir,Reserve1=:Reserve1,Reserve2=:Reserve2,Reserve3=:Reserve3,Reserve4=:Reserve4,Reserve5=:Reserve5");
        q.AddSQL("WHERE OPCODE=:OPCODE");
        const TSysDefRec& r = SysDef;
        q.ParamByName("SankakuPlus").SetInteger(r.SankakuPlus);
        q.ParamByName("KingakuPlus").SetInteger(r.KingakuPlus);
        q.ParamByName("ColHeaderColor").SetInteger(r.ColHeaderColor);
        q.ParamByName("ColHeaderGradColor1").SetInteger(r.ColHeaderGradColor1);
        q.ParamByName("ColHeaderGradColor2").SetInteger(r.ColHeaderGradColor2);
        q.ParamByName("ClientColor").SetInteger(r.ClientColor);
        q.ParamByName("ClientColor1").SetInteger(r.ClientColor1);
        q.ParamByName("ClientColor2").SetInteger(r.ClientColor2);
        q.ParamByName("TotalColor").SetInteger(r.TotalColor);
        q.ParamByName("ActiveColor").SetInteger(r.ActiveColor);
        q.ParamByName("NetColor1").SetInteger(r.NetColor1);
        q.ParamByName("NetColor2").SetInteger(r.NetColor2);
        q.ParamByName("PLineColor1").SetInteger(r.PLineColor1);
        q.ParamByName("PLineColor2").SetInteger(r.PLineColor2);
        q.ParamByName("DICSWITCH").SetInteger(r.DICSWITCH);
        q.ParamByName("DicTekAuto").SetInteger(r.DicTekAuto);
        q.ParamByName("DicTorAuto").SetInteger(r.DicTorAuto);
        q.ParamByName("FontName").SetString(r.FontName);
        q.ParamByName("FontSize").SetInteger(r.FontSize);
        q.ParamByName("DataDir").SetString(r.DataDir);
        q.ParamByName("Reserve1").SetInteger(r.Reserve1);
        q.ParamByName("Reserve2").SetInteger(static_cast<int32_t>(reserve2));
        q.ParamByName("Reserve3").SetInteger(r.Reserve3);
        q.ParamByName("Reserve4").SetInteger(static_cast<int32_t>(reserve4));
        q.ParamByName("Reserve5").SetInteger(r.Reserve5);
        q.ParamByName("OPCODE").SetInteger(cs.OperatorCode);
        q.ExecSQL();
        scope.Commit();
        return true;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.fnPutSysDef", kMsgPutSysDef, true);
        return false;
    }
}

// Deletes every LOGONUSERLIST row with the current operator code; a failure is reported and
// nothing is returned.
void TDM::DeleteLogonInfo() {
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "IBSQLDEF");
        q.SetSQL("DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
        q.ParamByName("OPCODE").SetInteger(ctx_.Connection.OperatorCode);
        q.ExecSQL();
        scope.Commit();
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.DeleteLogonInfo", kMsgDeleteLogon, true);
    }
}

void TDM::LoadGengo() {
    TGengoArray table;
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "QueryDef");
        // The count serves only to reserve space. std::max keeps a negative count from turning
        // into a huge size_t.
        q.SetSQL("SELECT COUNT(*) AS RECCNT FROM GENGO");
        q.Open();
        table.reserve(static_cast<size_t>(std::max(0, q.FieldByName("RECCNT").AsInteger())));
        q.SetSQL("SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO");
        // Rows come with the largest YEAROFFSET first, and the table keeps that order.
        q.AddSQL("ORDER BY YEAROFFSET DESC");
        for (q.Open(); !q.Eof(); q.Next()) {
            TGengoRec g;
            g.GNAME = q.FieldByName("GNAME").AsString();
            g.GSIGN = q.FieldByName("GSIGN").AsString();
            g.STARTDATE = q.FieldByName("STARTDATE").AsDate();
            g.YEAROFFSET = q.FieldByName("YEAROFFSET").AsInteger();
            table.push_back(std::move(g));
        }
        // The work only reads, so the transaction ends through the reader path, which commits when
        // it was started here and never throws.
        scope.EndAfterFailure(false);
    } catch (const std::exception&) {
        // The era table is a convenience: without it the built-in eras serve.
        table.clear();
    }
    // After any failure the table is empty, so a partly read table is never installed.
    SetGengoTable(std::move(table));
}

// --- system registry -----------------------------------------------------------------------------

TRegValue TDM::ReadSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const std::string& def) {
    // A read that can also write: a missing row is inserted with the default text and typeWord and
    // then committed, so later reads find it. The text is parsed by ReadRegText either way.
    TTransactionScope scope(IBTransactionDEF);
    TFbQuery q(IBTransactionDEF, "QueryDef");
    q.SetSQL("SELECT STEXT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE ");
    q.ParamByName("OPCODE").SetInteger(opCode);
    q.ParamByName("SCODE").SetString(code);
    q.Open();
    std::string text;
    if (!q.Eof()) {
        text = q.FieldByName("STEXT").AsString();
        q.Close();
    } else {
        q.Close();
        // The returned value comes from the same default text that is stored, so the first read
        // and later reads agree.
        text = def;
        q.SetSQL("INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )");
        q.ParamByName("OPCODE").SetInteger(opCode);
        q.ParamByName("SCODE").SetString(code);
        q.ParamByName("STYPE").SetString(typeWord);
        q.ParamByName("STEXT").SetString(def);
        q.ExecSQL();
    }
    scope.Commit();
    return ReadRegText(typeWord, text);
}

void TDM::WriteSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const TRegValue& value,
                      bool createMissing) {
    // The text is formatted once, so the UPDATE and a possible INSERT store the same text.
    const std::string text = FormatRegText(typeWord, value);
    TTransactionScope scope(IBTransactionDEF);
    TFbQuery q(IBTransactionDEF, "QueryDef");
    q.SetSQL("UPDATE SYSREG SET STEXT=:STEXT WHERE OPCODE=:OPCODE AND SCODE=:SCODE ");
    q.ParamByName("STEXT").SetString(text);
    q.ParamByName("OPCODE").SetInteger(opCode);
    q.ParamByName("SCODE").SetString(code);
    q.ExecSQL();
    // No affected row means no row for this OPCODE and SCODE. Without createMissing the write then
    // does nothing and does not fail. An UPDATE never changes STYPE; only the INSERT sets it.
    if (createMissing && q.RowsAffected() == 0) {
        q.SetSQL("INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )");
        q.ParamByName("OPCODE").SetInteger(opCode);
        q.ParamByName("SCODE").SetString(code);
        q.ParamByName("STYPE").SetString(typeWord);
        q.ParamByName("STEXT").SetString(text);
        q.ExecSQL();
    }
    scope.Commit();
}

// On failure it reports and returns the default parsed with typeWord, so a caller always gets a
// value.
TRegValue TDM::funcGetSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const std::string& def) {
    try {
        return ReadSysReg(code, typeWord, opCode, def);
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.funcGetSysReg", kMsgGetSysReg, true);
        return ReadRegText(typeWord, def);
    }
}

TRegValue TDM::funcGetSysReg(const std::string& code, const std::string& typeWord, const std::string& def) {
    // This overload reads the row of the current operator.
    return funcGetSysReg(code, typeWord, ctx_.Connection.OperatorCode, def);
}

bool TDM::funcPutSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const TRegValue& value,
                        bool createMissing) {
    try {
        WriteSysReg(code, typeWord, opCode, value, createMissing);
        return true;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.funcPutSysReg", kMsgPutSysReg, true);
        return false;
    }
}

bool TDM::GetSysIni(int32_t rec, TSystemIniRec& out) {
    // Reset first, so a missing row or a failure leaves zeros and empty text, with only REC
    // filled.
    out = TSystemIniRec{};
    out.REC = rec;
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "QueryDef");
        q.SetSQL("SELECT * FROM SYSTEMINI WHERE REC=:REC");
        q.ParamByName("REC").SetInteger(rec);
        q.Open();
        bool found = !q.Eof();
        if (found) {
            auto intField = [&q](const char* n) {
                TFbField* f = q.FindField(n);
                return f ? f->AsInteger() : 0;
            };
            out.RESERVE1 = intField("RESERVE1");
            out.RESERVE2 = intField("RESERVE2");
            out.RESERVE3 = intField("RESERVE3");
            out.RESERVE4 = intField("RESERVE4");
            out.RESERVE5 = intField("RESERVE5");
            // SYSTEXT is read only when the row has that column; otherwise it stays empty.
            if (TFbField* f = q.FindField("SYSTEXT")) out.SYSTEXT = f->AsString();
        }
        q.Close();
        scope.Commit();
        return found;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.GetSysIni", {}, true);
        return false;
    }
}

bool TDM::SetSysIni(const TSystemIniRec& r) {
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "IBSQLDEF");
        // MATCHING (REC) updates the row with this REC or inserts it when absent, and every column
        // is overwritten from r.
        q.AddSQL("UPDATE OR INSERT INTO SYSTEMINI(REC,RESERVE1,RESERVE2,RESERVE3,RESERVE4,RESERVE5,SYSTEXT)");
        q.AddSQL("VALUES(:REC,:RESERVE1,:RESERVE2,:RESERVE3,:RESERVE4,:RESERVE5,:SYSTEXT) MATCHING (REC)");
        q.ParamByName("REC").SetInteger(r.REC);
        q.ParamByName("RESERVE1").SetInteger(r.RESERVE1);
        q.ParamByName("RESERVE2").SetInteger(r.RESERVE2);
        q.ParamByName("RESERVE3").SetInteger(r.RESERVE3);
        q.ParamByName("RESERVE4").SetInteger(r.RESERVE4);
        q.ParamByName("RESERVE5").SetInteger(r.RESERVE5);
        q.ParamByName("SYSTEXT").SetString(r.SYSTEXT);
        q.ExecSQL();
        scope.Commit();
        return true;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.SetSysIni", {}, true);
        return false;
    }
}

}  // namespace rendo
