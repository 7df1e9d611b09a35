/*
 * Reads and writes the state and summary of a company data set. In stand-alone mode (PlaceMode 0)
 * the state lives in the data information file in the data set's folder and the summary comes from
 * the company database. In modes 1 and 2 the lock comes from the data list table of the system
 * database and the in-use state from the data module. ReadSummary and GetDataInfoRec read the
 * database, ReadIniFile picks the source by mode, and the write methods touch files only when
 * FilesKept allows it. Rec holds the last record written or marked, which RefreshListInfo relies
 * on, and shared data moves between a shared folder and a working folder by copying the company
 * database files while the state keys mark the move.
 */
#include "TDataInfomation.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "AppInfo.h"
#include "CompanyFiles.h"
#include "DataCheck.h"
#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataListPlace.h"
#include "DbErrorReport.h"
#include "FbError.h"
#include "IniFile.h"
#include "Folders.h"
#include "DataSetUse.h"
#include "MessageBox.h"
#include "Registry.h"
#include "SettingsRegistry.h"
#include "SharedSettings.h"
#include "TDataSentakuListCtl.h"
#include "TextRoutines.h"

namespace fs = std::filesystem;

namespace rendo {
namespace {

// kSharedGone and kSharedDamaged are thrown as ESharedDataError when the caller is not quiet;
// kNoPermission is the warning IsUseData shows.
constexpr const char* kSharedGone =
    "共有サーバーが起動していない、接続が切断されている \rまたは 共有サーバー上のデータ領域が削除された可能性があります。\r"
    "処理を中止します。";
constexpr const char* kSharedDamaged =
    "共有サーバー上のデータが破損しているため、共有データの取得を中止します。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。";
constexpr const char* kNoPermission =
    "このデータを扱う権限がありません。\r\r権限を付与するには、管理者でログインし「オペレータ登録」より"
    "[選択中のデータを処理します]にチェックを入れて下さい。";

// The error_code overloads turn an unreachable or invalid path into false instead of an exception,
// so a path that cannot be reached reads as absent.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Only spaces, tabs and line breaks are trimmed: "  ab \r" gives "ab", and an all-blank text gives
// an empty string.
std::string Trimmed(const std::string& text) {
    const auto b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}


// A registry read that fails counts as 0.
int32_t GassanKbnOrZero(TDM& dm) {
    try {
        return GetAccReg(dm, "基本設定", "合算データ区分", kRegInteger, "0").AsInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

//! The summary fields of `from` over those of `into`; the state fields of `into` stay.
void CopySummary(const TDataInfomationRec& from, TDataInfomationRec& into) {
    // The whole record of `from` is taken, then the six state and share fields of `into` are put
    // back. A summary read from the database therefore never overwrites the lock, in-use or shared
    // state that the file or the list reported.
    TDataInfomationRec merged = from;
    merged.Status = into.Status;
    merged.OpCode = into.OpCode;
    merged.OpName = into.OpName;
    merged.ShareStatus = into.ShareStatus;
    merged.ShareOpCode = into.ShareOpCode;
    merged.ShareOpName = into.ShareOpName;
    into = merged;
}

}  // namespace

// Reverses the combined code LogonOk builds: code 120345 with group 12 gives 120345 % 120000 =
// 345.
int64_t OperatorNumber(int64_t operatorCode, int64_t groupId) {
    // A group of 0 (no groups) leaves the code as it is instead of dividing by zero.
    return groupId > 0 ? operatorCode % (groupId * 10000) : operatorCode;
}

// PlaceMode is copied from the session at construction, so an object created before the connection
// kind changes keeps the old mode.
TDataInfomation::TDataInfomation(TSessionContext& ctx) : PlaceMode(ctx.Connection.DataPlaceMode), ctx_(ctx) {
    std::unique_ptr<IRegistry> registry;
    try {
        registry = OpenLocalMachineRegistry();
    } catch (const std::exception&) {
        // An unreadable hive lists no installed products; the built-in names remain.
    }
    // ReadSummary uses the names built here to turn the stored version numbers into text.
    VersionList.Build(ctx_.Shared.OemMode, kProductGeneration, registry.get(), AppInfo().Application.RegKey,
                      AppInfo().Zaimu.RegKey);
}

// Journal counts are taken only after the summary read succeeds, over the company connection that
// ReadSummary left open.
bool TDataInfomation::GetDataInfoRec(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec) {
    if (!ReadSummary(host, dataPath, rec)) return false;
    TakeSiwakeCounts(rec);
    return true;
}

// Siwake gets the valid count and TotalSiwake the count of all entries, as the data module reports
// them.
void TDataInfomation::TakeSiwakeCounts(TDataInfomationRec& rec) {
    const TSiwakeCounts counts = ctx_.DM().GetSiwakeCounts();
    rec.Siwake = counts.Valid;
    rec.TotalSiwake = counts.All;
}

bool TDataInfomation::ReadSummary(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec) {
    // The record is reset first, so every failure returns it with its initial values.
    InitRec(rec);
    TDM& dm = ctx_.DM();
    bool connectedHere = false;
    // Reads whichever company database is connected and connects `dataPath` only when none is. A
    // connection made here is closed on failure but left open on success, for the caller to close.
    if (!dm.IBDatabaseDAT.Connected()) {
        if (!ConnectCompany(ctx_, host, dataPath)) return false;
        connectedHere = true;
    }
    try {
        TTransactionScope scope(dm.IBTransactionDAT);
        TFbQuery q(dm.IBTransactionDAT, "IBQACC1");
        q.AddSQL("SELECT ENTTEXT,DATATYPE,CODETYPE,SCODE1,SKANA,SHOUGOU,TANTOU,NENDO,KISHU,KIMATU,SITEN,BUMON,DATALOCK FROM ACCDEF1");
        q.AddSQL("WHERE REC=1");
        q.Open();
        // When there is no REC=1 row, the summary fields keep the values InitRec set, and the read
        // still counts as a success.
        if (!q.Eof()) {
            rec.DataListName = q.FieldByName("ENTTEXT").AsString();
            rec.DataKbn = q.FieldByName("DATATYPE").AsInteger();
            rec.CodeKbn = q.FieldByName("CODETYPE").AsInteger();
            rec.Code = q.FieldByName("SCODE1").AsString();
            rec.Kana = q.FieldByName("SKANA").AsString();
            rec.Shougou = q.FieldByName("SHOUGOU").AsString();
            rec.Tanto = q.FieldByName("TANTOU").AsInteger();
            rec.Nendo = q.FieldByName("NENDO").AsInteger();
            rec.Kishu = ShortDateText(q.FieldByName("KISHU").AsDate());
            rec.Kimatu = ShortDateText(q.FieldByName("KIMATU").AsDate());
            rec.Siten = q.FieldByName("SITEN").AsInteger();
            rec.Bumon = q.FieldByName("BUMON").AsInteger();
            rec.UpdateLock = q.FieldByName("DATALOCK").AsInteger();
        }
        q.Close();
        rec.GassanKbn = GassanKbnOrZero(dm);

        // Only the first row of the version query is used.
        q.SetSQL("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION");
        q.AddSQL("WHERE REC=1");
        q.AddSQL("ORDER BY MAJOR,MINOR1,MINOR2");
        q.Open();
        if (!q.Eof()) {
            rec.VerMajor = q.FieldByName("MAJOR").AsInteger();
            rec.VerMinor1 = q.FieldByName("MINOR1").AsInteger();
            rec.VerMinor2 = q.FieldByName("MINOR2").AsInteger();
            rec.VerText = VersionList.NameOf(rec.VerMajor, rec.VerMinor1);
        }
        q.Close();

        // Reuses the same query object; a query that returns no row counts as 0.
        auto count = [&](const char* select, const char* where) {
            q.SetSQL(select);
            q.AddSQL(where);
            q.Open();
            const int32_t n = q.Eof() ? 0 : q.FieldByName("RECCNT").AsInteger();
            q.Close();
            return n;
        };
        // Branch and department counts are read only when SITEN or BUMON is non-zero; otherwise
        // they keep their initial values.
        if (rec.Siten != 0) rec.SitenCnt = count("SELECT COUNT(SCODE) AS RECCNT FROM SISETUMST", "WHERE SCODE <> ''");
        if (rec.Bumon != 0) rec.BumonCnt = count("SELECT COUNT(BCODE) AS RECCNT FROM BUMONMST", "WHERE BCODE <> ''");
        rec.GassanKbn = GassanKbnOrZero(dm);
        rec.UseMyNumber = GetAccReg(dm, "基本設定", "＃USE", kRegInteger, "0").AsInteger();
        scope.Commit();
        return true;
    } catch (const EFbError& e) {
        if (connectedHere) dm.AccDatDisconnect(dataPath);
        if (e.ErrorCode() == kFbErrDynamicSql) throw;
        ReportDbError(ctx_, e, "TDataInfomation.GetDataInfoRec", "基本情報の取得に失敗しました。\r(iniファイル)", true);
        return false;
    } catch (const std::exception& e) {
        if (connectedHere) dm.AccDatDisconnect(dataPath);
        ReportDbError(ctx_, e, "TDataInfomation.GetDataInfoRec", "基本情報の取得に失敗しました。\r(iniファイル)", true);
        return false;
    }
}

bool TDataInfomation::ReadIniFile(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec) {
    InitRec(rec);
    // A blank path returns the reset record and true, and so does any PlaceMode other than 0, 1 or
    // 2.
    if (Trimmed(dataPath).empty()) return true;
    if (PlaceMode == 1 || PlaceMode == 2) return ReadFromDataList(host, dataPath, rec);
    if (PlaceMode != 0) return true;

    // When there is neither a database nor a file, this returns false, the only false of
    // stand-alone mode.
    const bool database = FileExists(CompanyDatabaseFile(dataPath));
    const bool file = FileExists(DataInfoFile(dataPath));
    if (!database && !file) return false;
    // Only a database without a file is handled this way, and only when GetUniversalPath returns
    // the path unchanged; if marking fails, the data set is reported as dsNoInfo instead of being
    // read from a file that does not exist.
    if (database && !file && GetUniversalPath(dataPath) == dataPath) {
        // Opening the data set with marking writes a fresh file, and releasing it sets it free.
        const TCompanyAside aside(ctx_.DM());
        if (!ConnectDataSetInUse(ctx_, host, dataPath)) {
            rec.Status = dsNoInfo;
            return true;
        }
        ReleaseDataSet(ctx_, dataPath);
    }
    rec = ReadDataInfoFile(dataPath);
    return true;
}

bool TDataInfomation::ReadFromDataList(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec) {
    TDM& dm = ctx_.DM();
    const TConnectionSettings& cs = ctx_.Connection;
    // PASNAME is compared in upper case on both sides, so "c:\Data\A" matches a row stored as
    // "C:\DATA\A".
    const std::string upperPath = UpperAscii(dataPath);
    // The row belongs to the data place the data set was chosen in. Telling the table by the look
    // of the path would read the standard place's rows for any place whose folder has a "data" in
    // it, and any other place's rows for a standard place elsewhere.
    const TDataListPlace place = SessionDataListPlace(ctx_);
    try {
        TTransactionScope scope(dm.IBTransactionDEF);
        TFbQuery q(dm.IBTransactionDEF, "QueryDef");
        q.AddSQL("SELECT D.DATALOCK,O.OPCODE,O.OPNAME,");
        q.AddSQL("D.ENTTEXT,D.DATACODE,D.DATATYPE,D.CODETYPE,D.SHOUGOU,D.NENDO,D.KISHU,D.KIMATU,D.TANTOU,D.UPDATE_LOCK,D.VER_TEXT");
        q.AddSQL("FROM " + place.Table() + " D");
        q.AddSQL("LEFT JOIN OPERATOR O ON(D.GROUPID=O.GROUPID AND D.DATALOCK=O.OPCODE)");
        // Only rows of the session's group with a non-zero DATALOCK are read; the LEFT JOIN keeps
        // the row even when no operator has that code.
        q.AddSQL("WHERE (D.DATALOCK<>0)AND(UPPER(D.PASNAME)=:PASNAME)AND(D.GROUPID=:GROUPID)");
        if (place.Extended()) q.AddSQL(place.Condition("D"));
        q.ParamByName("PASNAME").SetString(upperPath);
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        place.Bind(q);
        q.Open();
        // A lock row makes the data set dsDataLock with the list's own summary, and the method
        // returns false without opening the company database.
        if (!q.Eof()) {
            rec.Status = dsDataLock;
            // OPCODE is stored without the group, so group 12 and OPCODE 345 give 120345, the same
            // form as the session's OperatorCode.
            rec.OpCode = q.FieldByName("OPCODE").AsInteger() + cs.GroupId * 10000;
            rec.OpName = q.FieldByName("OPNAME").AsString();
            rec.DataListName = q.FieldByName("ENTTEXT").AsString();
            rec.Code = q.FieldByName("DATACODE").AsString();
            rec.DataKbn = q.FieldByName("DATATYPE").AsInteger();
            rec.CodeKbn = q.FieldByName("CODETYPE").AsInteger();
            rec.Shougou = q.FieldByName("SHOUGOU").AsString();
            rec.Nendo = q.FieldByName("NENDO").AsInteger();
            rec.Kishu = ShortDateText(q.FieldByName("KISHU").AsDate());
            rec.Kimatu = ShortDateText(q.FieldByName("KIMATU").AsDate());
            rec.Tanto = q.FieldByName("TANTOU").AsInteger();
            rec.UpdateLock = q.FieldByName("UPDATE_LOCK").AsInteger();
            rec.VerText = q.FieldByName("VER_TEXT").AsString();
            q.Close();
            scope.Commit();
            return false;
        }
        q.Close();
        scope.Commit();
    } catch (const std::exception& e) {
        // A failed lock query is reported and treated as no lock, so the in-use check below still
        // runs.
        ReportDbError(ctx_, e, "TDataInfomation.ReadIniFile", "ロック情報の取得に失敗しました。", true);
    }

    rec.Status = dm.AccDatInConnection(1, host, false, dataPath) ? dsInUse : dsFree;
    // The TCompanyAside lives until return, covering the connect, the summary read and the
    // disconnect.
    const TCompanyAside aside(dm);
    // A data set that cannot be connected is reported as dsNoInfo, and the method returns true.
    if (!ConnectCompany(ctx_, host, dataPath)) {
        rec.Status = dsNoInfo;
        return true;
    }
    TDataInfomationRec summary;
    // A failed summary leaves only the state set above; on success, CopySummary keeps that state
    // over the database's fields.
    if (GetDataInfoRec(host, dataPath, summary)) CopySummary(summary, rec);
    dm.AccDatDisconnect(dataPath);
    return true;
}

bool TDataInfomation::WriteIniFile(const std::string& dataPath, TDataInfoSection section, const TDataInfomationRec& rec) {
    // Rec is updated before the FilesKept check, so it holds the record even when no file is
    // written and true is returned.
    Rec = rec;
    if (!FilesKept()) return true;
    return WriteDataInfoFile(dataPath, section, rec);
}

// The state is written with the session's operator as its holder; when no files are kept, nothing
// is written and true is returned.
bool TDataInfomation::SetStatus(const std::string& dataPath, int status) {
    if (!FilesKept()) return true;
    const TConnectionSettings& cs = ctx_.Connection;
    return WriteStatusKeys(dataPath, status, cs.OperatorCode, cs.OperatorName);
}

bool TDataInfomation::SetShareStatus(const std::string& dataPath, int shareStatus) {
    if (!FilesKept()) return true;
    const TConnectionSettings& cs = ctx_.Connection;
    return WriteShareStatusKeys(dataPath, shareStatus, cs.OperatorCode, cs.OperatorName);
}

// An empty host means the session's server. The data set counts as open only when the company
// connection's database name equals the name built for this host and path.
bool TDataInfomation::IsOpen(const std::string& host, const std::string& dataPath) const {
    const TDM& dm = ctx_.DM();
    const std::string name = dm.MakeDatabaseName(host.empty() ? ctx_.Connection.ServerName : host, dataPath,
                                                 CompanyDatabaseFileName());
    return dm.IBDatabaseDAT.Connected() && dm.IBDatabaseDAT.DatabaseName() == name;
}

bool TDataInfomation::RefreshIniFile(const std::string& host, const std::string& dataPath, TDataInfoSection section) {
    TDM& dm = ctx_.DM();
    // The summary must come from this data set's own database; a data set open for work stays open.
    const bool alreadyOpen = IsOpen(host, dataPath);
    // Only a refresh that opens the data set itself sets the current company connection aside and
    // disconnects afterwards.
    std::optional<TCompanyAside> aside;
    if (!alreadyOpen) aside.emplace(dm);
    if (!alreadyOpen && !ConnectCompany(ctx_, host, dataPath)) return false;
    TDataInfomationRec fromDatabase;
    const bool read = GetDataInfoRec(host, dataPath, fromDatabase);
    // The disconnect comes before `read` is checked, so a failed read does not leave the
    // connection made here open.
    if (!alreadyOpen) dm.AccDatDisconnect(dataPath);
    if (!read) return false;
    // The state and share fields come from the file as it stands and the summary from the
    // database; writing the DataInfo section then also sets Rec.
    TDataInfomationRec rec = ReadDataInfoFile(dataPath);
    CopySummary(fromDatabase, rec);
    return WriteIniFile(dataPath, section, rec);
}

bool TDataInfomation::RefreshListInfo(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec) {
    if (!RefreshIniFile(host, dataPath, TDataInfoSection::DataInfo)) return false;
    // Only the lock's key: the state and whoever holds it stay as the file has them.
    if (FilesKept()) {
        try {
            IniFile(DataInfoFile(dataPath)).WriteInteger("DATASTS", "UPDATE_LOCK", Rec.UpdateLock);
        } catch (const std::exception&) {
            return false;  // the file's old lock stays, and so does the list's
        }
    }
    // The record returned is the file as it now stands, also when no files are kept.
    rec = ReadDataInfoFile(dataPath);
    return true;
}

bool TDataInfomation::UpdateDataInfomation(const std::string& host, const std::string& dataPath,
                                           const TDataInfomationRec& rec) {
    TDM& dm = ctx_.DM();
    const bool alreadyOpen = IsOpen(host, dataPath);
    std::optional<TCompanyAside> aside;
    if (!alreadyOpen) aside.emplace(dm);
    if (!alreadyOpen && !ConnectCompany(ctx_, host, dataPath)) return false;
    bool ok = true;
    try {
        TTransactionScope scope(dm.IBTransactionDAT);
        TFbQuery q(dm.IBTransactionDAT, "IBQACC1");
        std::string name = rec.DataListName;
        // A blank name keeps the stored ENTTEXT instead of clearing it. Any name is cut to its
        // first 40 characters by FirstCharacters and then trimmed, so "  Shop  " is stored as
        // "Shop".
        if (Trimmed(name).empty()) {
            q.SetSQL("SELECT ENTTEXT FROM ACCDEF1");
            q.AddSQL("WHERE REC=1");
            q.Open();
            if (!q.Eof()) name = q.FieldByName("ENTTEXT").AsString();
            q.Close();
        }
        name = Trimmed(FirstCharacters(name, 40));
        q.SetSQL("UPDATE ACCDEF1 SET ENTTEXT=:ENTTEXT,DATALOCK=:DATALOCK");
        q.AddSQL("WHERE REC=1");
        q.ParamByName("ENTTEXT").SetString(name);
        q.ParamByName("DATALOCK").SetInteger(rec.UpdateLock);
        q.ExecSQL();
        scope.Commit();
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.UpdateDataInfomation", "データ情報の更新に失敗しました。", true);
        ok = false;
    }
    // Disconnects only a connection made here; a failed update is reported once and still reaches
    // this disconnect.
    if (!alreadyOpen) dm.AccDatDisconnect(dataPath);
    return ok;
}

bool TDataInfomation::IsUseData(const std::string& dataPath) {
    TDM& dm = ctx_.DM();
    // Without a company database there is nothing to refuse, so this returns true; stand-alone
    // switch 1 or job level 9 is permitted without connecting.
    if (!HasCompanyDatabase(ctx_, dataPath)) return true;
    if (dm.StandAloneSwitch == 1 || dm.JobLevel == 9) return true;
    if (!ConnectCompany(ctx_, {}, dataPath)) return false;
    bool permitted = false;
    try {
        permitted = dm.IsDataPermitted();
        // A failed fnGetAccInfo also counts as no permission.
        if (permitted && dm.fnGetAccInfo()) {
            // The operator must be allowed every branch of the data set.
            TTransactionScope scope(dm.IBTransactionDAT);
            TFbQuery q(dm.IBTransactionDAT, "IBQACC1");
            q.SetSQL("SELECT COUNT(*) AS RECCNT FROM OPDEFSISETU OD");
            q.AddSQL("INNER JOIN SISETUMST S ON (OD.SCODE=S.SCODE)");
            q.AddSQL("WHERE (OD.OPCODE=:OPCODE) AND (S.SCODE<>'')");
            q.ParamByName("OPCODE").SetInteger(ctx_.Connection.OperatorCode);
            q.Open();
            const int32_t allowed = q.FieldByName("RECCNT").AsInteger();
            q.Close();
            q.SetSQL("SELECT COUNT(*) AS RECCNT FROM SISETUMST");
            q.AddSQL("WHERE SCODE<>''");
            q.Open();
            const int32_t all = q.FieldByName("RECCNT").AsInteger();
            q.Close();
            scope.Commit();
            // Permission holds only when every non-blank branch is assigned to the operator: 3 of
            // 4 branches is refused, and a data set with no branches passes because 0 equals 0.
            permitted = allowed == all;
        } else {
            permitted = false;
        }
        // The warning is shown for every refusal above, but not for a query error, which is
        // reported instead.
        if (!permitted) ctx_.Show(MsgKind::Warning, kNoPermission);
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDataInfomation.IsUseData", "データ使用権限の問い合わせに失敗しました。", true);
        permitted = false;
    }
    // Disconnects in every case, because this check made its own connection at the start.
    dm.AccDatDisconnect(dataPath);
    return permitted;
}

// Returns 1 when the shared copy was copied and both sides were marked taken, and 0 when nothing
// was copied. Returns -1 when the shared copy is damaged or already taken; when it is taken and
// its folder exists, a copy is still made but not marked. Without `quiet`, a damaged or missing
// shared copy throws ESharedDataError instead of returning.
int TDataInfomation::CopySharedToLocal(const std::string& sharedPath, const std::string& workPath, bool quiet) {
    if (Trimmed(sharedPath).empty() || Trimmed(workPath).empty()) return 0;
    bool made = false;
    try {
        made = EnsureFolder(workPath);
    } catch (const std::exception&) {
        made = false;
    }
    if (!made) {
        if (!quiet) ctx_.Show(MsgKind::Warning, "\"" + workPath + "\"の作成に失敗しました。");
        return 0;
    }

    TDataInfomationRec shared;
    // The shared copy's state is read through ReadIniFile, so the source depends on the session's
    // PlaceMode.
    ReadIniFile({}, sharedPath, shared);
    if (shared.Status == dsDamaged) {
        if (quiet) return -1;
        throw ESharedDataError(kSharedDamaged);
    }
    const bool sharedThere = FolderExists(sharedPath);
    if (shared.ShareStatus == ssTaken) {
        // Someone else works on it: a copy to look at, but it stays theirs.
        if (sharedThere) {
            CopyCompanyDatabaseFiles(sharedPath, workPath);
            return -1;
        }
        if (!quiet) throw ESharedDataError(kSharedGone);
        return -1;
    }
    if (!sharedThere) {
        if (!quiet) throw ESharedDataError(kSharedGone);
        return 0;
    }
    // The shared copy is marked dsPasting during the copy, and both copies are set free afterwards
    // whether or not it worked; only a successful copy marks both as taken.
    SetStatus(sharedPath, dsPasting);
    const bool copied = CopyCompanyDatabaseFiles(sharedPath, workPath);
    SetStatus(sharedPath, dsFree);
    SetStatus(workPath, dsFree);
    if (!copied) return 0;
    SetShareStatus(workPath, ssTaken);
    SetShareStatus(sharedPath, ssTaken);
    return 1;
}

int TDataInfomation::CopyLocalToShared(const std::string& sharedPath, const std::string& workPath, bool quiet) {
    if (Trimmed(sharedPath).empty() || Trimmed(workPath).empty()) return 0;
    // Both sides are marked not taken before the copy; the shared file is written only when it
    // says otherwise.
    if (ReadDataInfoFile(sharedPath).ShareStatus != ssNotTaken) SetShareStatus(sharedPath, ssNotTaken);
    SetShareStatus(workPath, ssNotTaken);
    // A missing shared folder or a state that cannot be written only informs the user; the copy is
    // attempted anyway, and its result alone decides the return value.
    if (!FolderExists(sharedPath) || !SetStatus(sharedPath, dsPasting)) {
        if (!quiet)
            ctx_.Show(MsgKind::Information,
                      "共有サーバー上のデータ領域が削除された可能性があります。\r現在の領域設定情報でデータ領域を作成します。");
    }
    const bool copied = CopyCompanyDatabaseFiles(workPath, sharedPath);
    SetStatus(sharedPath, dsFree);
    SetStatus(workPath, dsFree);
    return copied ? 1 : 0;
}

void TDataInfomation::MarkDataSet(const std::string& dataPath, TDataStatus status, bool listUpdate) {
    TDataInfomationRec rec;
    // A data set whose summary cannot be read is left unmarked, and Rec keeps its old value.
    if (!ReadSummary({}, dataPath, rec)) return;
    const TConnectionSettings& cs = ctx_.Connection;
    rec.Status = status;
    // A free data set has no holder; any other state names the session's operator.
    if (status == dsFree) {
        rec.OpCode = 0;
        rec.OpName.clear();
    } else {
        rec.OpCode = cs.OperatorCode;
        rec.OpName = cs.OperatorName;
    }
    if (PlaceMode == 0) {
        // The working copy of shared data keeps its shared state across every open and release;
        // rebuilding it from the database alone would forget that it was taken.
        const bool hadFile = FileExists(DataInfoFile(dataPath));
        const TDataInfomationRec old = ReadDataInfoFile(dataPath);
        rec.ShareStatus = old.ShareStatus;
        rec.ShareOpCode = old.ShareOpCode;
        rec.ShareOpName = old.ShareOpName;
        if (status == dsInUse) {
            // The journal counts grow with the journal, to a good part of a second each on a
            // large one. Marked in use, the file keeps the counts its last user left there; the
            // fresh ones are taken on another attachment beside the work on the data set, which
            // nobody else can change meanwhile, and written when it is freed.
            ctx_.DM().StartSiwakeCount();
            // Counts come from the old file only when there was one; without a file they are
            // counted now.
            if (hadFile) {
                rec.Siwake = old.Siwake;
                rec.TotalSiwake = old.TotalSiwake;
            } else {
                TakeSiwakeCounts(rec);
            }
        } else {
            // Freeing, or any state other than in use, takes fresh counts, so the file written
            // below carries them.
            TakeSiwakeCounts(rec);
        }
        WriteIniFile(dataPath, TDataInfoSection::Both, rec);
    } else if (listUpdate) {
        // In client/server mode nothing is written, and only the data list row shows the counts.
        TakeSiwakeCounts(rec);
    }
    // Rec is set in every mode, while the list row is updated only when `listUpdate` asks for it.
    Rec = rec;
    if (listUpdate) TDataSentakuListCtl(ctx_).UpdateListSummary(dataPath, rec);
}

}  // namespace rendo
