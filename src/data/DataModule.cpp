#include "DataModule.h"

#include <algorithm>
#include <stdexcept>

#include "AppInfo.h"
#include "CallerWindow.h"
#include "ConnectionSettings.h"
#include "DbErrorReport.h"
#include "FbError.h"
#include "Folders.h"
#include "FrameHooks.h"
#include "Gengo.h"
#include "SelectedData.h"
#include "SharedSettings.h"
#include "TextRoutines.h"

namespace rendo {

namespace {

TDM* g_dm = nullptr;

const char* const kMsgDefConnect = "システムデータベースの接続処理に失敗しました。";
const char* const kMsgDatConnect =
    "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または 使用中の可能性がありますので接続パスを確認して下さい。";
const char* const kMsgGetSysDef = "システム情報の取得に失敗しました。\rアプリケーションを終了します。";
const char* const kMsgPutSysDef = "システム情報の書き込みに失敗しました。\r現在のシステム設定は保存されません。";
const char* const kMsgDeleteLogon = "ログイン情報の削除に失敗しました。";
const char* const kMsgDataBaseVer = "データベースのバージョンの取得に失敗しました。";
const char* const kMsgGetSysReg = "システム共通変数の取得に失敗しました。";
const char* const kMsgPutSysReg = "システム共通変数の保存に失敗しました。";
const char* const kMsgInConnection = "データベースの使用情報の取得に失敗しました。";
const char* const kDataTypeError = "このプログラムでは、該当のデータタイプを処理することが出来ません。";
const char* const kCodeTypeError = "このプログラムでは、該当のコードタイプを処理することが出来ません。";

constexpr uint32_t kWmClose = 0x0010;

std::vector<std::string> LoginParams() {
    const TConnectionSettings& cs = ConnectionSettings();
    return {"user_name=" + cs.DbUser, "password=" + cs.DbPassword, "lc_ctype=SJIS_0208"};
}

std::vector<std::string> ServiceParams() {
    const TConnectionSettings& cs = ConnectionSettings();
    return {"user_name=" + cs.DbUser, "password=" + cs.DbPassword};
}

// Data paths are written with either delimiter, depending on who stored them.
std::vector<std::string> PathElements(const std::string& path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

int TextToInt(const std::string& text) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        return used == text.size() ? v : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool IsIdentifier(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }) &&
           !std::isdigit(static_cast<unsigned char>(s[0]));
}

void DisconnectQuietly(TFbDatabase& db) {
    try {
        db.Disconnect();
    } catch (const std::exception&) {
        db.ForceClose();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TTransactionScope::TTransactionScope(TFbTransaction& t) : t_(t), startedHere_(!t.Active()) {
    if (startedHere_) t_.StartTransaction();
}

TTransactionScope::~TTransactionScope() { EndAfterFailure(true); }

void TTransactionScope::Commit() {
    if (startedHere_ && t_.Active()) t_.Commit();
}

void TTransactionScope::EndAfterFailure(bool writer) noexcept {
    if (!startedHere_ || !t_.Active()) return;
    try {
        if (writer)
            t_.Rollback();
        else
            t_.Commit();
    } catch (...) {
        try {
            t_.Rollback();
        } catch (...) {
        }
    }
}

// ---------------------------------------------------------------------------------------------

TDM& DM() {
    if (!g_dm) throw std::logic_error("the data module has not been created");
    return *g_dm;
}

bool HasDM() { return g_dm != nullptr; }

TDM::TDM() {
    IBDatabaseDEF.SetDefaultTransaction(&IBTransactionDEF);
    IBDatabaseDAT.SetDefaultTransaction(&IBTransactionDAT);
    IBDatabaseZEN.SetDefaultTransaction(&IBTransactionZEN);
    IBFileMan.SetDefaultTransaction(&IBTransFileMan);
    IBStoredProcPUTEVENT.SetSQL("EXECUTE PROCEDURE SP_SETEVENT(:EVENTNO,:OPCODE,:TXT)");
    TimerFormClose.OnTimer = [this] { OnTimerFormClose(); };
    TimerSyoriKidou.OnTimer = [this] { OnTimerSyoriKidou(); };
    g_dm = this;
}

TDM::~TDM() {
    if (g_dm == this) g_dm = nullptr;
}

std::string TDM::SystemDatabaseFile() const {
    const std::string& f = SharedSettings().DataDefFile;
    return f.empty() ? "rwaccdef.fdb" : f;
}

std::string TDM::CompanyDatabaseFile() const {
    const std::string& f = SharedSettings().DataFile;
    return f.empty() ? "rwacc.fdb" : f;
}

std::string TDM::MakeDatabaseName(const std::string& host, const std::string& folder, const std::string& file) const {
    const std::string local = IncludeTrailingBackslash(NormalisePath(folder)) + file;
    if (ConnectionSettings().DataPlaceMode != 0 && host != "127.0.0.1") return host + ":" + local;
    return local;
}

// --- connections -------------------------------------------------------------------------------

bool TDM::fnAccDefConnected(const std::string& hostArg, bool report) {
    const TConnectionSettings& cs = ConnectionSettings();
    const std::string host = hostArg.empty() ? cs.ServerName : hostArg;
    if (IBDatabaseDEF.Connected()) return true;
    try {
        IBDatabaseDEF.SetSQLDialect(3);
        IBDatabaseDEF.Params().clear();
        IBDatabaseDEF.SetDatabaseName(MakeDatabaseName(host, cs.SysDir, SystemDatabaseFile()));
        IBDatabaseDEF.Params() = LoginParams();
        IBDatabaseDEF.Connect();
        return IBDatabaseDEF.Connected();
    } catch (const EFbError& e) {
        if (!report) throw;
        ReportDbError(e, "TDM.fnAccDefConnected", kMsgDefConnect, false);
        return false;
    } catch (const std::exception& e) {
        if (!report) throw;
        ShowErrorDetail(kMsgDefConnect, e.what(), MsgKind::Error);
        return false;
    }
}

bool TDM::fnAccDatConnected(const std::string& hostArg, const std::string& pathArg) {
    const TConnectionSettings& cs = ConnectionSettings();
    const std::string host = hostArg.empty() ? cs.ServerName : hostArg;
    const std::string path = pathArg.empty() ? cs.SelectedDataPath : pathArg;
    try {
        DisconnectQuietly(IBDatabaseDAT);
        IBDatabaseDAT.SetSQLDialect(3);
        IBDatabaseDAT.Params().clear();
        IBDatabaseDAT.SetDatabaseName(MakeDatabaseName(host, path, CompanyDatabaseFile()));
        IBDatabaseDAT.Params() = LoginParams();
        IBDatabaseDAT.Connect();
        return IBDatabaseDAT.Connected();
    } catch (const EFbError& e) {
        ReportDbError(e, "TDM.fnAccDatConnected", kMsgDatConnect, false);
        if (e.ErrorCode() != kFbErrIo) RunDataCheck(host, path, 0, 1);
        return false;
    } catch (const std::exception& e) {
        ShowErrorDetail(kMsgDatConnect, e.what(), MsgKind::Error);
        return false;
    }
}

int TDM::AccDatDisconnect(const std::string&) {
    if (IBDatabaseDAT.Connected()) DisconnectQuietly(IBDatabaseDAT);
    IBDatabaseDAT.Params().clear();
    return 1;
}

// --- start-up settings ---------------------------------------------------------------------------

void TDM::InsertNewOperator() {
    const TConnectionSettings& cs = ConnectionSettings();
    const bool oem = SharedSettings().OemMode != 0;
    TFbQuery ins(IBTransactionDEF, "IBQSysDefPut");
    ins.AddSQL("INSERT INTO SYSDEF(OPCODE,SankakuPlus,ColHeaderColor,ColHeaderGradColor1,ColHeaderGradColor2,");
    ins.AddSQL("ClientColor,ClientColor1,ClientColor2,TotalColor,ActiveColor,NetColor1,NetColor2,PLineColor1,PLineColor2,DICSWITCH,DicTekAuto,DicTorAuto)");
    ins.AddSQL("VALUES(:OPCODE,1,:ColHeaderColor,:ColHeaderGradColor1,:ColHeaderGradColor2,");
    ins.AddSQL(":ClientColor,:ClientColor1,:ClientColor2,:TotalColor,:ActiveColor,:NetColor1,:NetColor2,:PLineColor1,:PLineColor2,:DICSWITCH,:DicTekAuto,:DicTorAuto)");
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
    for (const auto& v : values) ins.ParamByName(v.name).SetInteger(oem ? v.inOem : v.normal);
    ins.ExecSQL();

    if (oem) {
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

bool TDM::fnGetSysDef() {
    TConnectionSettings& cs = ConnectionSettings();
    try {
        {
            TTransactionScope scope(IBTransactionDEF);
            TFbQuery q(IBTransactionDEF, "IBQSysDefGet");
            q.SetSQL("SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
            q.ParamByName("OPCODE").SetInteger(cs.OperatorCode);
            q.Open();
            if (q.Eof()) {
                q.Close();
                InsertNewOperator();
                q.Open();
                if (q.Eof()) throw std::runtime_error("SYSDEF row of operator " + std::to_string(cs.OperatorCode) + " missing");
            }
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
            const uint32_t reserve2 = static_cast<uint32_t>(intField("RESERVE2", 0));
            const uint32_t reserve4 = static_cast<uint32_t>(intField("RESERVE4", 0));
            for (int n = 1; n <= 2; ++n) r.Reserve2Switches[n - 1] = (reserve2 >> (n - 1)) & 1u;
            for (int n = 1; n <= 24; ++n) r.Reserve4Switches[n - 1] = (reserve4 >> (n - 1)) & 1u;
            q.Close();
            SysDef = r;
            cs.SelectedDataPath = r.DataDir;
            SelectedData().SharedAutoMode = r.Reserve4Switches[0];
            SetWarekiDisplay(r.Reserve4Switches[9] == 1);

            TFbQuery ini(IBTransactionDEF);
            ini.SetSQL("SELECT RESERVE1 FROM SYSTEMINI WHERE REC=:REC");
            ini.ParamByName("REC").SetInteger(20);
            ini.Open();
            StandAloneSwitch = ini.Eof() ? 0 : ini.FieldByName("RESERVE1").AsInteger();
            ini.Close();
            scope.Commit();
        }
        DataCheckSwitch = ReadSysReg("データ破損チェック区", kRegInteger, cs.GroupId * 10000 + 9999, "1").AsInteger();
        TegataSousaiKubun = ReadSysReg("決算書手形相殺区分", kRegInteger, cs.OperatorCode, "0").AsInteger();
        return true;
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.fnGetSysDef", kMsgGetSysDef, true);
        return false;
    }
}

bool TDM::fnPutSysDef() {
    const TConnectionSettings& cs = ConnectionSettings();
    SysDef.Reserve4Switches[0] = SelectedData().SharedAutoMode == 1 ? 1 : 0;
    SysDef.Reserve4Switches[9] = WarekiDisplay() ? 1 : 0;
    SysDef.DataDir = cs.SelectedDataPath;
    uint32_t reserve2 = 0, reserve4 = 0;
    for (size_t i = 0; i < SysDef.Reserve2Switches.size(); ++i)
        if (SysDef.Reserve2Switches[i] == 1) reserve2 |= 1u << i;
    for (size_t i = 0; i < SysDef.Reserve4Switches.size(); ++i)
        if (SysDef.Reserve4Switches[i] == 1) reserve4 |= 1u << i;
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
        ReportDbError(e, "TDM.fnPutSysDef", kMsgPutSysDef, true);
        return false;
    }
}

void TDM::DeleteLogonInfo() {
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "IBSQLDEF");
        q.SetSQL("DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
        q.ParamByName("OPCODE").SetInteger(ConnectionSettings().OperatorCode);
        q.ExecSQL();
        scope.Commit();
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.DeleteLogonInfo", kMsgDeleteLogon, true);
    }
}

void TDM::LoadGengo() {
    TGengoArray table;
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "QueryDef");
        q.SetSQL("SELECT COUNT(*) AS RECCNT FROM GENGO");
        q.Open();
        table.reserve(static_cast<size_t>(std::max(0, q.FieldByName("RECCNT").AsInteger())));
        q.SetSQL("SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO");
        q.AddSQL("ORDER BY YEAROFFSET DESC");
        for (q.Open(); !q.Eof(); q.Next()) {
            TGengoRec g;
            g.GNAME = q.FieldByName("GNAME").AsString();
            g.GSIGN = q.FieldByName("GSIGN").AsString();
            g.STARTDATE = q.FieldByName("STARTDATE").AsDate();
            g.YEAROFFSET = q.FieldByName("YEAROFFSET").AsInteger();
            table.push_back(std::move(g));
        }
        scope.EndAfterFailure(false);
    } catch (const std::exception&) {
        // The era table is a convenience: without it the built-in eras serve.
        table.clear();
    }
    SetGengoTable(std::move(table));
}

// --- the open company data set ------------------------------------------------------------------

bool TDM::IsDataPermitted() {
    if (StandAloneSwitch == 1 || JobLevel == 9) return true;
    try {
        TTransactionScope scope(IBTransactionDAT);
        TFbQuery q(IBTransactionDAT, "IBQACC1");
        q.AddSQL("SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD");
        q.AddSQL("INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE)");
        q.AddSQL("WHERE OD.OPCODE=:OPCODE");
        q.ParamByName("OPCODE").SetInteger(ConnectionSettings().OperatorCode);
        q.Open();
        bool permitted = !q.Eof();
        q.Close();
        scope.Commit();
        return permitted;
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.IsDataPermitted", {}, true);
        return false;
    }
}

std::string TDM::fnGetDataBaseVer() {
    std::string result = "0.0.0";
    try {
        if (IBTransactionDAT.Active()) IBTransactionDAT.Commit();
        IBTransactionDAT.StartTransaction();
        TFbQuery q(IBTransactionDAT, "IBQACC1");
        q.SetSQL("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
        q.Open();
        if (!q.Eof())
            result = std::to_string(q.FieldByName("MAJOR").AsInteger()) + "." + std::to_string(q.FieldByName("MINOR1").AsInteger()) +
                     "." + std::to_string(q.FieldByName("MINOR2").AsInteger());
        q.Close();
        IBTransactionDAT.Commit();
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.fnGetDataBaseVer", kMsgDataBaseVer, true);
        try {
            if (IBTransactionDAT.Active()) IBTransactionDAT.Rollback();
        } catch (const std::exception&) {
        }
        result = "0.0.0";
    }
    return result;
}

std::string TDM::GetDataTypeName(int dataType) const {
    switch (dataType) {
    case 1:
        return "法人";
    case 2:
        return "個人";
    case 3:
        return "医療法人";
    default:
        throw std::runtime_error(std::string(kDataTypeError) + "(DataType=" + std::to_string(dataType) + ")");
    }
}

std::string TDM::GetCodeTypeName(int dataType, int codeType, bool withDataType) const {
    std::string name;
    switch (dataType) {
    case 1:
        if (codeType != 1) throw std::runtime_error(std::string(kDataTypeError) + "(CodeType=" + std::to_string(codeType) + ")");
        break;
    case 2: {
        static const char* const kNames[] = {"一般", "不動産", "クリニック", "農業"};
        if (codeType < 1 || codeType > 4)
            throw std::runtime_error(std::string(kCodeTypeError) + "(CodeType=" + std::to_string(codeType) + ")");
        name = kNames[codeType - 1];
        break;
    }
    case 3:
        if (codeType != 1) throw std::runtime_error(std::string(kCodeTypeError) + "(CodeType=" + std::to_string(codeType) + ")");
        break;
    default:
        throw std::runtime_error(std::string(kDataTypeError) + "(DataType=" + std::to_string(dataType) + ")");
    }
    if (withDataType && !name.empty()) return GetDataTypeName(dataType) + "／" + name;
    return name;
}

bool TDM::IsMedicalMode() const {
    const TACCINF& a = SelectedData().AccInf;
    return a.DATATYPE == 3 && a.CODETYPE == 1;
}

std::string TDM::fnGetAccTotalName(const std::string& column, const std::string& kgroup) {
    if (!IsIdentifier(column)) throw std::invalid_argument("not a column name: " + column);
    TTransactionScope scope(IBTransactionDAT);
    TFbQuery q(IBTransactionDAT, "IBQACC2");
    q.SetSQL("SELECT " + column + " FROM ACCTOTALNAME");
    q.AddSQL("WHERE KGROUP=:KGROUP");
    q.ParamByName("KGROUP").SetString(kgroup);
    q.Open();
    std::string name = q.Eof() ? std::string() : q.Field(0).AsString();
    q.Close();
    scope.Commit();
    return name;
}

namespace {

int32_t CountRows(TFbTransaction& tr, const std::string& sql, const char* logName) {
    try {
        TTransactionScope scope(tr);
        TFbQuery q(tr, "IBQACC1");
        q.SetSQL(sql);
        q.Open();
        int32_t n = q.Field(0).AsInteger();
        q.Close();
        scope.Commit();
        return n;
    } catch (const std::exception& e) {
        ReportDbError(e, logName, {}, true);
        return 0;
    }
}

}  // namespace

int32_t TDM::GetYukouSiwakeCount() {
    return CountRows(IBTransactionDAT, "SELECT COUNT(*) AS RECCNT FROM SIWAKE WHERE DELFLG=0", "TDM.GetYukouSiwakeCount");
}

int32_t TDM::GetSiwakeCount() {
    return CountRows(IBTransactionDAT, "SELECT COUNT(*) AS RECCNT FROM SIWAKE", "TDM.GetSiwakeCount");
}

int32_t TDM::GetUpDelSiwakeCount() {
    return CountRows(IBTransactionDAT, "SELECT COUNT(*) AS RECCNT FROM SIWAKE WHERE UPDFLG<>0 OR DELFLG<>0",
                     "TDM.GetUpDelSiwakeCount");
}

bool TDM::fnExistence_Table(TFbDatabase& database, const std::string& table) {
    TTransactionScope scope(*database.DefaultTransaction());
    TFbQuery q(database, "QueryExistence");
    q.SetSQL("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:NAME");
    q.ParamByName("NAME").SetString(UpperAscii(table));
    q.Open();
    bool found = q.Field(0).AsInteger() > 0;
    q.Close();
    scope.Commit();
    return found;
}

bool TDM::fnExistence_Field(TFbDatabase& database, const std::string& table, const std::string& field) {
    TTransactionScope scope(*database.DefaultTransaction());
    TFbQuery q(database, "QueryExistence");
    q.SetSQL("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:TNAME AND RDB$FIELD_NAME=:FNAME");
    q.ParamByName("TNAME").SetString(UpperAscii(table));
    q.ParamByName("FNAME").SetString(UpperAscii(field));
    q.Open();
    bool found = q.Field(0).AsInteger() > 0;
    q.Close();
    scope.Commit();
    return found;
}

// --- checks and lookups --------------------------------------------------------------------------

bool TDM::ValidateDatabase(int protocol, const std::string& host, const std::string& databaseFile) {
    const bool wasConnected = IBDatabaseDAT.Connected();
    if (wasConnected) DisconnectQuietly(IBDatabaseDAT);
    bool sound = false;
    try {
        IBValidationService1.Detach();
        IBValidationService1.SetProtocol(protocol == 0 ? TFbService::Protocol::TCP : TFbService::Protocol::Local);
        IBValidationService1.SetServerName(protocol == 0 ? host : std::string());
        IBValidationService1.Params() = ServiceParams();
        std::vector<std::string> lines = IBValidationService1.ValidateDatabase(databaseFile);
        sound = std::all_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find_first_not_of(" \t\r\n") == std::string::npos; });
    } catch (const EFbError& e) {
        sound = e.ErrorCode() == kFbErrBadParameters || e.ErrorCode() == kFbErrIo;
    } catch (const std::exception&) {
        sound = false;
    }
    IBValidationService1.Detach();
    if (wasConnected) {
        try {
            IBDatabaseDAT.Connect();
        } catch (const std::exception& e) {
            ReportDbError(e, "TDM.ValidateDatabase", {}, true);
        }
    }
    return sound;
}

void TDM::SplitDataPath(const std::string& dataPath, std::string& recText, std::string& childRecText) {
    recText.clear();
    childRecText.clear();
    std::vector<std::string> parts = PathElements(dataPath);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string upper = UpperAscii(parts[i]);
        if (upper == "DATA" || upper == "CB_DATA") {
            if (i + 1 < parts.size()) recText = parts[i + 1];
            if (i + 2 < parts.size()) childRecText = parts[i + 2];
            return;
        }
    }
}

void TDM::FindDataListRec(const std::string& dataPath, int& listRec, int& childRec) {
    listRec = 0;
    childRec = 0;
    if (dataPath.find_first_not_of(" \t") == std::string::npos) return;
    const TConnectionSettings& cs = ConnectionSettings();
    if (cs.DataPlaceMode == 0) {
        std::string rec, child;
        SplitDataPath(dataPath, rec, child);
        listRec = TextToInt(rec);
        childRec = TextToInt(child);
        return;
    }
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "QueryDef");
        q.AddSQL("SELECT REC FROM DATALIST");
        q.AddSQL("WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        q.ParamByName("PASNAME").SetString(UpperAscii(dataPath));
        for (q.Open(); !q.Eof(); q.Next()) listRec = q.FieldByName("REC").AsInteger();
        q.Close();
        scope.Commit();
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.FindDataListRec", {}, true);
    }
}

int TDM::RunDataCheck(const std::string& host, const std::string& dataPath, int force, int messageOff) {
    if (force != 1 && DataCheckSwitch != 1) return 1;
    if (!FrameHooks().DataCheck) return 1;
    return FrameHooks().DataCheck(host, dataPath, messageOff);
}

bool TDM::AccDatInConnection(int databaseKind, const std::string& hostArg, bool keepOwnConnection, const std::string& folder) {
    const TConnectionSettings& cs = ConnectionSettings();
    const std::string host = hostArg.empty() ? cs.ServerName : hostArg;
    if (folder.find_first_not_of(" \t") == std::string::npos) return false;
    const bool local = cs.DataPlaceMode == 0 || host == "127.0.0.1";
    // Short names are taken from the name as written and compared in lower case; the file system
    // here tells letter cases apart, so the name is not lower-cased before it is looked up.
    auto shortened = [&](const std::string& name) {
        if (cs.DataPlaceMode == 0) {
            try {
                return LowerAscii(GetShortPath(name));
            } catch (const std::exception&) {
                return LowerAscii(name);
            }
        }
        return LowerAscii(ServerLongToShortFileName(name));
    };
    TFbDatabase& own = databaseKind == 0 ? IBDatabaseDEF : IBDatabaseDAT;
    const std::string file = IncludeTrailingBackslash(NormalisePath(folder)) + (databaseKind == 0 ? SystemDatabaseFile() : CompanyDatabaseFile());
    bool reopen = false;
    bool attached = false;
    try {
        const std::string target = shortened(file);
        if (!keepOwnConnection && own.Connected()) {
            DisconnectQuietly(own);
            reopen = true;
        }
        IBServerProperties1.Detach();
        IBServerProperties1.SetProtocol(local ? TFbService::Protocol::Local : TFbService::Protocol::TCP);
        IBServerProperties1.SetServerName(local ? std::string() : host);
        IBServerProperties1.Params() = ServiceParams();
        for (const std::string& name : IBServerProperties1.AttachedDatabases()) {
            if (shortened(name) == target) {
                attached = true;
                break;
            }
        }
        IBServerProperties1.Detach();
    } catch (const std::exception& e) {
        IBServerProperties1.Detach();
        ReportDbError(e, "TDM.AccDatInConnection", kMsgInConnection, true);
        attached = false;
    }
    if (reopen) {
        try {
            own.Connect();
        } catch (const std::exception& e) {
            ReportDbError(e, "TDM.AccDatInConnection", kMsgInConnection, true);
        }
    }
    return attached;
}

// --- statement factories -------------------------------------------------------------------------

std::unique_ptr<TFbQuery> TDM::CreateStatement(const std::string& databaseName, bool snapshot) {
    try {
        TFbTransaction& tr = databaseName == "ACCDEF" ? IBTransactionDEF : snapshot ? IBTransactionDATSS : IBTransactionDAT;
        auto q = std::make_unique<TFbQuery>(tr);
        q->ClearSQL();
        return q;
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<TFbQuery> TDM::CreateAccQuery(const std::string& databaseName, bool snapshot) {
    return CreateStatement(databaseName, snapshot);
}

std::unique_ptr<TFbQuery> TDM::CreateAccSql(const std::string& databaseName, bool snapshot) {
    return CreateStatement(databaseName, snapshot);
}

// --- system registry -----------------------------------------------------------------------------

TRegValue TDM::ReadSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const std::string& def) {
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
    const std::string text = FormatRegText(typeWord, value);
    TTransactionScope scope(IBTransactionDEF);
    TFbQuery q(IBTransactionDEF, "QueryDef");
    q.SetSQL("UPDATE SYSREG SET STEXT=:STEXT WHERE OPCODE=:OPCODE AND SCODE=:SCODE ");
    q.ParamByName("STEXT").SetString(text);
    q.ParamByName("OPCODE").SetInteger(opCode);
    q.ParamByName("SCODE").SetString(code);
    q.ExecSQL();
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

TRegValue TDM::funcGetSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const std::string& def) {
    try {
        return ReadSysReg(code, typeWord, opCode, def);
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.funcGetSysReg", kMsgGetSysReg, true);
        return ReadRegText(typeWord, def);
    }
}

TRegValue TDM::funcGetSysReg(const std::string& code, const std::string& typeWord, const std::string& def) {
    return funcGetSysReg(code, typeWord, ConnectionSettings().OperatorCode, def);
}

bool TDM::funcPutSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const TRegValue& value,
                        bool createMissing) {
    try {
        WriteSysReg(code, typeWord, opCode, value, createMissing);
        return true;
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.funcPutSysReg", kMsgPutSysReg, true);
        return false;
    }
}

bool TDM::GetSysIni(int32_t rec, TSystemIniRec& out) {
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
            if (TFbField* f = q.FindField("SYSTEXT")) out.SYSTEXT = f->AsString();
        }
        q.Close();
        scope.Commit();
        return found;
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.GetSysIni", {}, true);
        return false;
    }
}

bool TDM::SetSysIni(const TSystemIniRec& r) {
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "IBSQLDEF");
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
        ReportDbError(e, "TDM.SetSysIni", {}, true);
        return false;
    }
}

// --- server-side files ---------------------------------------------------------------------------

int TDM::ServerFileOperation(const std::string& operation, const std::string& path1, const std::string& path2) {
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "IBSQLDEF");
        if (UpperAscii(operation) == "DEXIST") {
            q.SetSQL("SELECT RESULT FROM DIRECTORYTEST(:PATHNAME)");
            q.ParamByName("PATHNAME").SetString(path1);
        } else {
            q.SetSQL("SELECT RESULT FROM FILEOPERATION(:OPERATION,:PATHNAME1,:PATHNAME2)");
            q.ParamByName("OPERATION").SetString(UpperAscii(operation));
            q.ParamByName("PATHNAME1").SetString(path1);
            q.ParamByName("PATHNAME2").SetString(path2);
        }
        q.Open();
        int result = q.Eof() ? -1 : q.FieldByName("RESULT").AsInteger();
        q.Close();
        scope.Commit();
        return result;
    } catch (const std::exception& e) {
        ReportDbError(e, "TDM.ServerFileOperation", {}, true);
        return -1;
    }
}

std::string TDM::ServerLongToShortFileName(const std::string& longName) {
    TTransactionScope scope(IBTransactionDEF);
    TFbQuery q(IBTransactionDEF, "IBSQLDEF");
    q.SetSQL("SELECT SHORTNAME FROM LONGTOSHORTFILENAME(:LONGNAME)");
    q.ParamByName("LONGNAME").SetString(longName);
    q.Open();
    std::string name = q.Eof() ? longName : q.FieldByName("SHORTNAME").AsString();
    q.Close();
    scope.Commit();
    return name;
}

// --- deferred work -------------------------------------------------------------------------------

void TDM::StartSyoriDeferred(const std::string& name, int mode, const std::string& params) {
    SyoriClassName = name;
    SyoriMode = mode;
    SyoriParams = params;
    TimerSyoriKidou.Enabled = true;
}

void TDM::OnTimerSyoriKidou() {
    TimerSyoriKidou.Enabled = false;
    const std::string name = SyoriClassName, params = SyoriParams;
    const int mode = SyoriMode;
    SyoriClassName.clear();
    SyoriMode = 0;
    SyoriParams.clear();
    if (FrameHooks().StartProcess) FrameHooks().StartProcess(name, mode, params);
}

void TDM::OnTimerFormClose() {
    TimerFormClose.Enabled = false;
    if (TimerFormClose.Tag != 0) {
        const auto window = static_cast<uint32_t>(TimerFormClose.Tag);
        TimerFormClose.Tag = 0;
        PostCallerMessage(window, kWmClose, 0, 0);
    }
}

}  // namespace rendo
