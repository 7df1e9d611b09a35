// The shared-data operations of the data list control: a data set kept in a shared folder is taken
// to a working copy on this computer and returned to the share afterwards.
#include <charconv>

#include "CompanyFiles.h"
#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataStateBox.h"
#include "DbErrorReport.h"
#include "Folders.h"
#include "ShellOperations.h"
#include "TextRoutines.h"
#include "TDataInfomation.h"
#include "TDataSentakuListCtl.h"
#include "WorkingPath.h"

namespace rendo {
namespace {

// Message for the state box when the shared information file, or that of one of its sub-data sets,
// reports dsDamaged. TakeSharedData and ReturnSharedData both stop on it.
constexpr const char* kSharedDamaged =
    "共有サーバー上のデータが破損しているため、共有データの取得を中止します。\r"
    "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。";
// Message for the state box when CopySharedToLocal reports the share as in use, or the share is
// taken by another operator code. It is shown with the holder read from the share's information
// file.
constexpr const char* kSharedInUse = "共有データは現在使用されています。";

// Accepts the text only when the whole string parses as a decimal int32. A non-digit, trailing
// text, an empty string or overflow gives 0: "12" gives 12, while "12a" and "" give 0. A leading
// minus is accepted. ReadSharedRow treats 0 as no row.
int32_t ToInt(const std::string& text) {
    int32_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc{} && end == text.data() + text.size() ? n : 0;
}

// True for the two names a free row may carry. TakeSharedData lets only such a row go on when the
// share has no readable information file.
bool IsFreeAreaName(const std::string& name) { return name == "空き領域" || name == "新しい領域"; }

}  // namespace

// The result is reset first, so a 0 return never leaves an earlier row in `out`. The path must map
// to a data list row; the lock and drive flags found on the way are not used here.
int TDataSentakuListCtl::ReadSharedRow(const std::string& path, TDataSentakuRec& out) {
    out = TDataSentakuRec{};
    if (ReadOnly) return 0;
    std::string sharePath;
    int32_t kyoyuLock = 0, netDrive = 0;
    if (!ConvLocalPathToSharePath(path, sharePath, kyoyuLock, netDrive)) return 0;

    // In place mode 0 the row number is the leading part of the selected path itself. Other modes
    // look it up by the mapped data path in the place's table.
    int32_t rec = 0;
    if (PlaceMode == 0) {
        std::string recText, childText;
        TDM::SplitDataPath(path, recText, childText);
        rec = ToInt(recText);
    } else {
        // The lambda keeps the transaction scope inside it. A query error ends the transaction, is
        // reported under the GetDataListRecord name and makes the call return 0.
        const bool ok = [&] {
            TDM& dm = ctx_.DM();
            TTransactionScope scope(dm.IBTransactionDEF);
            try {
                TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
                q.AddSQL("SELECT REC FROM " + Table());
                q.AddSQL("WHERE (PASNAME=:PASNAME)");
                if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
                q.ParamByName("PASNAME").SetString(sharePath);
                BindPlace(q);
                q.Open();
                // Only the first matching row is used. With no match, rec stays 0 and the call
                // returns 0.
                if (!q.Eof()) rec = q.FieldByName("REC").AsInteger();
                q.Close();
                scope.Commit();
                return true;
            } catch (const std::exception& e) {
                scope.EndAfterFailure(false);
                ReportDbError(ctx_, e, "TDataSentakuListCtl.GetDataListRecord", "データリストの取得に失敗しました。", true);
                return false;
            }
        }();
        if (!ok) return 0;
    }
    if (rec == 0 || !GetDataListRecord(rec, 0, out.Row)) return 0;
    // The selected path replaces the row's working folder, so a later take or return copies to
    // that folder.
    out.Row.LocalPath = path;

    // The result of ReadChildren is not checked: the call returns 1 with whatever children were
    // read.
    ReadChildren(rec, out.Children);
    return 1;
}

// Deletes the old child rows from the database, then adds one row per sub-folder of the shared
// path holding a company database, numbered from 1. Folders without a database use no number:
// sub-folders A (database), B (none), C (database) become rows 1 and 2.
void TDataSentakuListCtl::RebuildSharedChildren(TDataSentakuRec& row) {
    for (const auto& old : row.Children) DeleteDataListChildRecord(old.Rec, old.RowNo);
    row.Children.clear();
    int32_t rowNo = 0;
    for (const std::string& name : ListSubfolders(row.Row.DataPath, 1)) {
        const std::string folder = IncludeTrailingBackslash(row.Row.DataPath) + name;
        if (!HasCompanyDatabase(ctx_, folder)) continue;
        const TDataInfomationRec info = ReadDataInfoFile(folder);
        TDataListRec child;
        child.Rec = row.Row.Rec;
        child.RowNo = ++rowNo;
        child.GroupId = row.Row.GroupId;
        child.EntText = info.DataListName;
        child.Shougou = info.Shougou;
        child.DataType = info.DataKbn;
        child.CodeType = info.CodeKbn;
        child.Nendo = info.Nendo;
        child.Tantou = info.Tanto;
        child.VerMajor = info.VerMajor;
        child.VerMinor1 = info.VerMinor1;
        child.VerMinor2 = info.VerMinor2;
        child.VerText = info.VerText;
        child.UpdateLock = info.UpdateLock;
        child.DataCode = info.Code;
        // Each rebuilt child is marked shared with Gassan 10 and gets a working folder under the
        // system directory before it is written.
        child.NetDrive = 1;
        child.DataPath = folder;
        child.Gassan = 10;
        child.DispName = ChildDisplayName(rowNo, child.EntText);
        ApplyWorkingPath(child, ctx_.Connection.SysDir);
        UpdateDataListChildRecord(child);
        row.Children.push_back(child);
    }
}

// Only a shared row (NetDrive 1) that is not already taken (KyoyuLock 0) qualifies. Otherwise the
// call returns 0 without touching the database.
int TDataSentakuListCtl::TakeSharedData(TDataSentakuRec& r, bool withChildren) {
    TDataListRec& row = r.Row;
    if (ReadOnly || row.NetDrive != 1 || row.KyoyuLock != 0) return 0;
    TDataInfomation info(ctx_);
    TDataInfomationRec shared;
    if (!info.ReadIniFile({}, row.DataPath, shared)) {
        if (!IsFreeAreaName(row.EntText)) return 0;
        info.InitRec(shared);
    }

    // The row is refreshed from the share's information and written with KyoyuLock 0 before any
    // copy. The list then shows the share's name and lock even when the take is refused later.
    // With Gassan 1 or 2 the children are rebuilt from the share.
    row.EntText = shared.DataListName;
    row.DispName = shared.DataListName;
    row.UpdateLock = shared.UpdateLock;
    row.Gassan = shared.GassanKbn;
    row.KyoyuLock = 0;
    InsertDataListRecord(row);
    if (row.Gassan == 1 || row.Gassan == 2) RebuildSharedChildren(r);

    // `damaged` points to the first damaged record: the main information first, then each child in
    // order. `childInfo` is declared outside the loop so the pointer stays valid after it.
    const TDataInfomationRec* damaged = shared.Status == dsDamaged ? &shared : nullptr;
    TDataInfomationRec childInfo;
    for (const auto& child : r.Children) {
        if (damaged) break;
        childInfo = ReadDataInfoFile(child.DataPath);
        if (childInfo.Status == dsDamaged) damaged = &childInfo;
    }
    if (damaged) {
        ShowDataStateBox(ctx_, row.DataPath, damaged->OpCode, damaged->OpName, kSharedDamaged);
        return -1;
    }

    // A result of -1 means in use, and the box shows the holder freshly read from the share. Any
    // other result but 1 fails quietly with 0.
    const int taken = info.CopySharedToLocal(row.DataPath, row.LocalPath, false);
    if (taken == -1) {
        const TDataInfomationRec now = ReadDataInfoFile(row.DataPath);
        ShowDataStateBox(ctx_, row.DataPath, now.ShareOpCode, now.ShareOpName, kSharedInUse);
        return -1;
    }
    if (taken != 1) return 0;
    // The row is marked taken only after the main copy succeeded. A child whose copy fails is
    // skipped and keeps its flag, and the call still returns 1.
    row.KyoyuLock = 1;
    InsertDataListRecord(row);
    if (withChildren) {
        for (auto& child : r.Children) {
            if (info.CopySharedToLocal(child.DataPath, child.LocalPath, false) != 1) continue;
            child.KyoyuLock = 1;
            UpdateDataListChildRecord(child);
        }
    }
    return 1;
}

int TDataSentakuListCtl::ReturnSharedData(TDataSentakuRec& r, bool withChildren) {
    TDataListRec& row = r.Row;
    // Both the working folder and the data path are needed. A damaged share refuses the return
    // with 0.
    if (ReadOnly || row.LocalPath.empty() || row.DataPath.empty()) return 0;
    const TConnectionSettings& cs = ctx_.Connection;
    const TDataInfomationRec shared = ReadDataInfoFile(row.DataPath);
    if (shared.Status == dsDamaged) {
        ShowDataStateBox(ctx_, row.DataPath, shared.OpCode, shared.OpName, kSharedDamaged);
        return 0;
    }
    // Taken by somebody else since: returning would overwrite their work.
    if (shared.ShareStatus == ssTaken && shared.ShareOpCode != 0 && shared.ShareOpCode != cs.OperatorCode) {
        ShowDataStateBox(ctx_, row.DataPath, shared.ShareOpCode, shared.ShareOpName, kSharedInUse);
        return 0;
    }

    // The taken flag is cleared only after the copy back succeeded. On failure the row stays
    // marked taken.
    TDataInfomation info(ctx_);
    if (info.CopyLocalToShared(row.DataPath, row.LocalPath, false) != 1) return 0;
    row.KyoyuLock = 0;
    InsertDataListRecord(row);

    // The share's sub-data sets are replaced by the working copy's; without returning the children
    // in the same run they stay as they are.
    if (withChildren && (row.Gassan == 1 || row.Gassan == 2)) {
        // Every sub-folder of the share holding a company database is removed before the children
        // are copied back. Sub-data sets absent from the working copy therefore do not remain.
        for (const std::string& folder : ListSubfolders(row.DataPath, 0))
            if (HasCompanyDatabase(ctx_, folder)) ShellRemove(ctx_, folder, 3, false, false);
        for (auto& child : r.Children) {
            if (info.CopyLocalToShared(child.DataPath, child.LocalPath, false) != 1) continue;
            child.KyoyuLock = 0;
            UpdateDataListChildRecord(child);
        }
    }
    return 1;
}

// One UPDATE text is rebuilt for each of the two tables. Commit is reached only after both have
// run; any exception reports the error and returns false.
bool TDataSentakuListCtl::UpdateServerListSummary(const TDataListRec& line) {
    if (ReadOnly || line.DataPath.empty()) return false;
    TDM& dm = ctx_.DM();
    TTransactionScope scope(dm.IBTransactionDEF);
    try {
        TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
        for (const char* table : {"SERVERDATALIST", "CHILD_SERVERDATALIST"}) {
            q.SetSQL(std::string("UPDATE ") + table + " SET ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,DATATYPE=:DATATYPE,");
            q.AddSQL("CODETYPE=:CODETYPE,NENDO=:NENDO,KISHU=:KISHU,KIMATU=:KIMATU,TANTOU=:TANTOU,VER_MAJOR=:VER_MAJOR,");
            q.AddSQL("VER_MINOR1=:VER_MINOR1,VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,UPDATE_LOCK=:UPDATE_LOCK,DATACODE=:DATACODE");
            // Matching compares the upper-cased stored path with a parameter upper-cased by
            // UpperAscii, so only ASCII letter case is ignored. The group comes from the
            // connection settings, not from `line`.
            q.AddSQL("WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
            // The three texts are cut to their first 20 characters; the data code is written
            // uncut.
            q.ParamByName("ENTTEXT").SetString(FirstCharacters(line.EntText, 20));
            q.ParamByName("SHOUGOU").SetString(FirstCharacters(line.Shougou, 20));
            q.ParamByName("DATATYPE").SetInteger(line.DataType);
            q.ParamByName("CODETYPE").SetInteger(line.CodeType);
            q.ParamByName("NENDO").SetInteger(line.Nendo);
            q.ParamByName("KISHU").SetDate(line.Kishu);
            q.ParamByName("KIMATU").SetDate(line.Kimatu);
            q.ParamByName("TANTOU").SetInteger(line.Tantou);
            q.ParamByName("VER_MAJOR").SetInteger(line.VerMajor);
            q.ParamByName("VER_MINOR1").SetInteger(line.VerMinor1);
            q.ParamByName("VER_MINOR2").SetInteger(line.VerMinor2);
            q.ParamByName("VER_TEXT").SetString(FirstCharacters(line.VerText, 20));
            q.ParamByName("UPDATE_LOCK").SetInteger(line.UpdateLock);
            q.ParamByName("DATACODE").SetString(line.DataCode);
            q.ParamByName("GROUPID").SetInteger(ctx_.Connection.GroupId);
            q.ParamByName("PASNAME").SetString(UpperAscii(line.DataPath));
            q.ExecSQL();
        }
        scope.Commit();
        return true;
    } catch (const std::exception& e) {
        scope.EndAfterFailure(true);
        ReportDbError(ctx_, e, "TDataSentakuListCtl.UpdateServerDataListRecord", "共有データリストの更新に失敗しました。", true);
        return false;
    }
}

}  // namespace rendo
