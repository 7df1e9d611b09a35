// Loading the basic information of the open company data set into TACCINF.
#include <stdexcept>

#include "DataModule.h"
#include "DbErrorReport.h"
#include "SelectedData.h"
#include "SettingsRegistry.h"

namespace rendo {

namespace {

// The text fnGetAccInfo reports when any step of LoadAccInfo throws.
const char* const kMsgAccInfo = "基本情報の取得に失敗しました。\r";
// Thrown when ACCDEF1 has no row, so the load fails instead of publishing a record built from
// nothing.
const char* const kNoAccDef1 = "基本設定(ACCDEF1)のレコードが見つかりませんでした。";
// Section under which GetAccReg reads most of the basic settings after the database part of the
// load.
const char* const kKihon = "基本設定";

// Looks an account up by its fixed name in ACCDEF2 and takes its user code from KAMOKUMST through
// an inner join, so a name with no KAMOKUMST row counts as not found. Only the first matching row
// is read, and the pair comes back as constructed when nothing matches. It starts no transaction
// of its own: the caller must already have one running on `tr`.
TKamokuCodePair FindFixedAccount(TFbTransaction& tr, const std::string& name) {
    TFbQuery q(tr, "IBQACC2");
    q.AddSQL("SELECT A.KCODE,K.USERCODE FROM ACCDEF2 A");
    q.AddSQL("INNER JOIN KAMOKUMST K ON (A.KCODE=K.KCODE)");
    q.AddSQL("WHERE A.KNAME=:NAME");
    q.ParamByName("NAME").SetString(name);
    q.Open();
    TKamokuCodePair pair;
    if (!q.Eof()) {
        pair.KCODE = q.FieldByName("KCODE").AsString();
        pair.USERCODE = q.FieldByName("USERCODE").AsString();
    }
    return pair;
}

}  // namespace

// Builds the whole record in the local `a` and assigns it to the session only at the end, so a
// throw at any step leaves the previously selected AccInf untouched. The ACCDEF1 work and the
// ACCVERSION read each run in their own scope; the registry reads come after both.
void TDM::LoadAccInfo() {
    TACCINF a;
    {
        // Starts a transaction only if none is running. If a step throws, the scope's destructor
        // rolls back what it started, and fnGetAccInfo reports the error.
        TTransactionScope scope(IBTransactionDAT);
        TFbQuery q(IBTransactionDAT, "IBQACC1");
        q.SetSQL("SELECT * FROM ACCDEF1");
        q.Open();
        // Only the first ACCDEF1 row is read; the table is expected to hold a single record.
        if (q.Eof()) throw std::runtime_error(kNoAccDef1);

        // These shorthands read columns every data set must have. The opt variants below use
        // FindField instead and leave the target as it was when the column is missing.
        auto I = [&q](const char* n) { return q.FieldByName(n).AsInteger(); };
        auto L = [&q](const char* n) { return q.FieldByName(n).AsInt64(); };
        auto S = [&q](const char* n) { return q.FieldByName(n).AsString(); };
        auto D = [&q](const char* n) { return q.FieldByName(n).AsDate(); };
        // Columns that older data sets do not have.
        auto optI = [&q](const char* n, int32_t& target) {
            if (TFbField* f = q.FindField(n)) target = f->AsInteger();
        };
        auto optS = [&q](const char* n, std::string& target) {
            if (TFbField* f = q.FindField(n)) target = f->AsString();
        };

        a.GROUPID = I("GROUPID");
        a.ENTTEXT = S("ENTTEXT");
        a.SERIAL = S("SERIAL");
        a.TANTOU = I("TANTOU");
        a.GYOUSHU = I("GYOUSHU");

        a.DATATYPE = I("DATATYPE");
        // GetDataTypeName and GetCodeTypeName throw for a data type or code type this program does
        // not handle, which ends the load here with that text.
        a.DataTypeName = GetDataTypeName(a.DATATYPE);
        a.CODETYPE = I("CODETYPE");
        a.CodeTypeName = GetCodeTypeName(a.DATATYPE, a.CODETYPE, false);

        a.Reserved1 = 0;
        // BumonCount is set only when the department switch is on; it counts the BUMONMST rows
        // with a non-empty BCODE. When the switch is off, the field keeps its value from TACCINF.
        if (I("BUMON") != 0) {
            // A second statement on the same transaction while `q` stays open on the ACCDEF1 row.
            TFbQuery count(IBTransactionDAT, "IBQACC2");
            count.SetSQL("SELECT COUNT(BCODE) AS RECCNT FROM BUMONMST WHERE BCODE<>''");
            count.Open();
            a.BumonCount = count.FieldByName("RECCNT").AsInteger();
        }

        a.SCODE1 = S("SCODE1");
        a.SCODE2 = S("SCODE2");
        a.SKANA = S("SKANA");
        a.SHOUGOU = S("SHOUGOU");
        a.POST = S("POST");
        a.ADD1 = S("ADD1");
        a.ADD2 = S("ADD2");
        a.TEL = S("TEL");
        a.AO_ADD1 = S("AO_ADD1");
        a.AO_ADD2 = S("AO_ADD2");
        a.AO_KANA = S("AO_KANA");
        a.AO_SIMEI = S("AO_SIMEI");
        a.AO_GYOUSHU = S("AO_GYOUSHU");
        a.AO_YAGO = S("AO_YAGO");
        a.AO_KANYU = S("AO_KANYU");
        a.AO_TEL = S("AO_TEL");
        a.AO_SHOKUGYO1 = S("AO_SHOKUGYO1");
        a.AO_SHOKUGYO2 = S("AO_SHOKUGYO2");
        a.MAIL = S("MAIL");

        a.zzKISHU = D("ZZKISHU");
        a.zKISHU = D("ZKISHU");
        a.NENDO = I("NENDO");
        a.KISHU = D("KISHU");
        a.KIMATU = D("KIMATU");
        a.KAISI = D("KAISI");
        a.SIME = I("SIME");
        a.KAISINO = I("KAISINO");

        a.GENGOU_FLG = I("GENGOU_FLG");
        a.GENGOU_HOSEI = I("GENGOU_HOSEI");
        a.GENGOU_NAME = S("GENGOU_NAME");
        a.YAKUMEI1 = S("YAKUMEI1");
        a.YAKUMEI2 = S("YAKUMEI2");
        a.YAKUMEI3 = S("YAKUMEI3");

        a.OLD_TAX_RATE1 = L("OLD_TAX_RATE1");
        a.OLD_TAX_RATE2 = L("OLD_TAX_RATE2");
        a.OLD_TAX_RATE3 = L("OLD_TAX_RATE3");
        a.OLD_TAX_RATE4 = L("OLD_TAX_RATE4");
        a.OLD_TAX_RATE5 = L("OLD_TAX_RATE5");
        a.NEW_TAX_RATE1 = L("NEW_TAX_RATE1");
        a.NEW_TAX_RATE2 = L("NEW_TAX_RATE2");
        a.NEW_TAX_RATE3 = L("NEW_TAX_RATE3");
        a.NEW_TAX_RATE4 = L("NEW_TAX_RATE4");
        a.NEW_TAX_RATE5 = L("NEW_TAX_RATE5");
        a.CHG_DAYS1 = D("CHG_DAYS1");
        a.CHG_DAYS2 = D("CHG_DAYS2");
        a.CHG_DAYS3 = D("CHG_DAYS3");
        a.CHG_DAYS4 = D("CHG_DAYS4");
        a.CHG_DAYS5 = D("CHG_DAYS5");
        a.KANSA_FIXDATE = D("KANSA_FIXDATE");
        a.KANSA_DATE = D("KANSA_DATE");

        a.CALCU = I("CALCU");
        a.TAXU_HASUU = I("TAXU_HASUU");
        a.TAXH_HASUU = I("TAXH_HASUU");
        a.TAXDEFUH = I("TAXDEFUH");
        a.TAXKANNI = I("TAXKANNI");
        a.TAXJIGYOU = I("TAXJIGYOU");
        a.GENKAPRINT = I("GENKAPRINT");
        a.KANSA_LOCK = I("KANSA_LOCK");
        a.TEGATADICSW = I("TEGATADICSW");
        optI("KESSAN_KIKAN", a.KESSAN_KIKAN);
        optI("CASHFLOW_KIKAN1", a.CASHFLOW_KIKAN1);
        optI("CASHFLOW_KIKAN2", a.CASHFLOW_KIKAN2);
        a.CASHFLOWSW = I("CASHFLOWSW");
        optI("SDAI_HASUU1", a.SDAI_HASUU1);
        optI("SDAI_HASUU2", a.SDAI_HASUU2);
        optI("SDAI_HASUU3", a.SDAI_HASUU3);
        a.CONVERT = I("CONVERT");
        a.SHOUHYOU = I("SHOUHYOU");
        a.Reserved2 = 0;
        a.SITEN = I("SITEN");
        a.BUMON = I("BUMON");
        a.DATALOCK = I("DATALOCK");
        a.GENKA_USE = I("GENKA_USE");

        a.GENKA_HWORD1 = S("GENKA_HWORD1");
        a.GENKA_HWORD2 = S("GENKA_HWORD2");
        a.GENKA_HWORD3 = S("GENKA_HWORD3");
        a.GENKA_HWORD4 = S("GENKA_HWORD4");
        a.GENKA_HWORD5 = S("GENKA_HWORD5");
        // fnGetAccTotalName opens its own scope, but the transaction is already running, so that
        // scope only joins it and commits nothing.
        a.TotalName5880 = fnGetAccTotalName("PLUSNAME", "5880");
        a.TotalName5580 = fnGetAccTotalName("PLUSNAME", "5580");
        a.TotalName5680 = fnGetAccTotalName("PLUSNAME", "5680");
        a.TotalName5780 = fnGetAccTotalName("PLUSNAME", "5780");
        optS("PASWORD", a.PASWORD);
        optS("WEB_HOLDER", a.WEB_HOLDER);
        // Slot 0 mirrors ACCDEF1's password and holder. Slot 1 comes from record 1 of TUSIN_ID,
        // but only when that table exists and has the row; otherwise slot 1 is left as it was.
        a.TusinPasword[0] = a.PASWORD;
        a.TusinHolder[0] = a.WEB_HOLDER;
        // fnExistence_Table uses IBDatabaseDAT's default transaction, which the TDM constructor
        // set to IBTransactionDAT, so this check also runs inside the open transaction.
        if (fnExistence_Table(IBDatabaseDAT, "TUSIN_ID")) {
            TFbQuery t(IBTransactionDAT, "IBQACC2");
            t.AddSQL("SELECT REC,HOLDER,PASWORD FROM TUSIN_ID");
            t.AddSQL("WHERE REC=:REC");
            t.ParamByName("REC").SetInteger(1);
            t.Open();
            if (!t.Eof()) {
                a.TusinPasword[1] = t.FieldByName("PASWORD").AsString();
                a.TusinHolder[1] = t.FieldByName("HOLDER").AsString();
            }
        }

        // Same test as IsMedicalMode, but made on the local record, because the session's AccInf
        // is not updated until the end of the load.
        const bool medical = a.DATATYPE == 3 && a.CODETYPE == 1;
        a.GenkinKamoku = FindFixedAccount(IBTransactionDAT, "現金");
        a.KaribaraiSyouhizeiKamoku = FindFixedAccount(IBTransactionDAT, "仮払消費税");
        a.KariukeSyouhizeiKamoku = FindFixedAccount(IBTransactionDAT, "仮受消費税");
        a.SyokutiKamoku = FindFixedAccount(IBTransactionDAT, "諸口");
        a.KurikosiRiekiKamoku = FindFixedAccount(IBTransactionDAT, "繰越利益剰余金");
        // These three accounts are looked up only for data type 2.
        if (a.DATATYPE == 2) {
            a.JigyounusiKasiKamoku = FindFixedAccount(IBTransactionDAT, "事業主貸");
            a.JigyounusiKariKamoku = FindFixedAccount(IBTransactionDAT, "事業主借");
            a.MotoirekinKamoku = FindFixedAccount(IBTransactionDAT, "元入金");
        }
        if (medical) {
            a.KyuuryouKamoku = FindFixedAccount(IBTransactionDAT, "給料");
            a.SyouyoKamoku = FindFixedAccount(IBTransactionDAT, "賞与");
            a.SyouyoHikiateKamoku = FindFixedAccount(IBTransactionDAT, "賞与引当金繰入額");
            a.TaisyokuKyuuhuKamoku = FindFixedAccount(IBTransactionDAT, "退職給付費用");
            // In medical mode this lookup replaces the result from the general lookup above. If
            // the medical name is not found, the field becomes an empty pair, even if the general
            // lookup had found an account.
            a.KurikosiRiekiKamoku = FindFixedAccount(IBTransactionDAT, "前期繰越利益");
        }

        // The user code is looked up from the KCODE stored in ACCDEF1; when KAMOKUMST has no such
        // row, FUMEI_USERCODE keeps its prior value.
        a.FUMEI_KCODE = S("FUMEI_KCODE");
        {
            TFbQuery u(IBTransactionDAT, "IBQACC2");
            u.AddSQL("SELECT USERCODE FROM KAMOKUMST");
            u.AddSQL("WHERE KCODE=:KCODE");
            u.ParamByName("KCODE").SetString(a.FUMEI_KCODE);
            u.Open();
            if (!u.Eof()) a.FUMEI_USERCODE = u.FieldByName("USERCODE").AsString();
        }

        // The period cells, the medical switch and the three fiscal years follow from the above.
        DeriveAccInfPeriods(a);

        // Only data type 1 fills the three bill slots, in the array's order: index 0 for the first
        // name, up to index 2.
        if (a.DATATYPE == 1) {
            const char* const bills[] = {"受取手形", "割引手形", "裏書手形"};
            for (int i = 0; i < 3; ++i) {
                TKamokuCodePair p = FindFixedAccount(IBTransactionDAT, bills[i]);
                a.TegataKCODE[i] = p.KCODE;
                a.TegataUSERCODE[i] = p.USERCODE;
            }
        }
        // All three slots start at TAXDEFUH, and slots 1 and 2 are then overridden only where
        // their columns exist. Example: TAXDEFUH=1, KURIKOSI1=0 and no KURIKOSI2 column gives {1,
        // 0, 1}.
        a.KurikosiTAXDEFUH[0] = a.KurikosiTAXDEFUH[1] = a.KurikosiTAXDEFUH[2] = a.TAXDEFUH;
        optI("KURIKOSI1", a.KurikosiTAXDEFUH[1]);
        optI("KURIKOSI2", a.KurikosiTAXDEFUH[2]);

        optS("GENKA_HWORD6", a.GENKA_HWORD6);
        a.TotalName5688 = fnGetAccTotalName("PLUSNAME", "5688");
        q.Close();
        // Commits only if this scope started the transaction; if a caller had one open, the work
        // stays in the caller's transaction.
        scope.Commit();
    }
    {
        // The rows are sorted descending on all three parts, so the first row is the highest
        // version. With no rows, the DataVer fields keep their prior values.
        TTransactionScope scope(IBTransactionDAT);
        TFbQuery v(IBTransactionDAT, "IBQACC1");
        v.AddSQL("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION");
        v.AddSQL("ORDER BY MAJOR DESC,MINOR1 DESC,MINOR2 DESC");
        v.Open();
        if (!v.Eof()) {
            a.DataVerMajor = v.FieldByName("MAJOR").AsInteger();
            a.DataVerMinor1 = v.FieldByName("MINOR1").AsInteger();
            a.DataVerMinor2 = v.FieldByName("MINOR2").AsInteger();
        }
        v.Close();
        scope.Commit();
    }

    // Each read supplies a default for a missing entry, but errors from these reads reach
    // fnGetAccInfo, except for the one read below.
    a.KakoMeisaiTorikomi = GetAccReg(*this, kKihon, "過去明細取り込み", kRegInteger, "0").AsInteger();
    try {
        // Only this entry's failure is absorbed; the data sum kind then falls back to 0 and the
        // load continues.
        a.GassanDataKubun = GetAccReg(*this, kKihon, "合算データ区分", kRegInteger, "0").AsInteger();
    } catch (const std::exception&) {
        a.GassanDataKubun = 0;
    }
    a.GassanDataSuu = GetAccReg(*this, kKihon, "合算データ数", kRegInteger, "0").AsInteger();
    a.KamokuCodeKeta = GetAccReg(*this, kKihon, "科目コード桁数", kRegInteger, "0").AsInteger();
    a.HojyoCodeKeta = GetAccReg(*this, kKihon, "補助コード桁数", kRegInteger, "0").AsInteger();
    a.BumonCodeKeta = GetAccReg(*this, kKihon, "部門コード桁数", kRegInteger, "0").AsInteger();
    a.InsatuKikanKubun = GetAccReg(*this, kKihon, "印刷用期間使用区分", kRegInteger, "0").AsInteger();
    a.InsatuKISHU = GetAccReg(*this, kKihon, "印刷用期間（期首）", kRegDate, "").Date;
    a.InsatuKIMATU = GetAccReg(*this, kKihon, "印刷用期間（期末）", kRegDate, "").Date;
    a.KobetuGenkaKubun = GetAccReg(*this, kKihon, "個別原価使用区分", kRegInteger, "0").AsInteger();
    a.KobetuGenkaName = GetAccReg(*this, kKihon, "個別原価別名", kRegText, "個別原価").Text;
    a.KobetuGenkaCodeKeta = GetAccReg(*this, kKihon, "個別原価コード桁数", kRegInteger, "0").AsInteger();
    // The second individual-cost kind starts as a copy of the first.
    a.KobetuGenkaKubun2 = a.KobetuGenkaKubun;
    a.CloudKubun = GetAccReg(*this, "通信設定", "クラウド区分", kRegInteger, "0").AsInteger();

    // A single assignment publishes the whole record, after every step above has succeeded.
    ctx_.Selected.AccInf = a;
}

// Returns false after reporting any failure of LoadAccInfo. By the time the handler runs, any
// transaction the load started has already been rolled back by its scope, so the commit below only
// ends a transaction that was already open before the call.
bool TDM::fnGetAccInfo() {
    try {
        LoadAccInfo();
        return true;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.fnGetAccInfo", kMsgAccInfo, true);
        try {
            // Errors from this commit are swallowed so that the false result and the error already
            // reported stand.
            if (IBTransactionDAT.Active()) IBTransactionDAT.Commit();
        } catch (const std::exception&) {
        }
        return false;
    }
}

}  // namespace rendo
