/*
 * Keeps the office's data places in DATAPLACEMAN: it lists them, names or renames one, takes a
 * name away, and remembers for each operator the place last chosen. Both listings go through
 * ReadPlaces, which on a table without rows first inserts the hundred rows with
 * CreateDataPlaceRows in the same transaction. NameDataPlace and RemoveDataPlace first read the
 * place in a short transaction of their own, decide from what they read, and then make the change
 * in a second transaction on the same IBTransactionDEF. Any database error is reported through
 * ReportDbError and returned as Failed, so callers only show the refusal.
 */
#include "DataPlaces.h"

#include <cstdio>
#include <set>

#include "ConnectionSettings.h"
#include "AppInfo.h"
#include "DataInfoFile.h"
#include "DataModule.h"
#include "Folders.h"
#include "DbErrorReport.h"
#include "RegValue.h"
#include "TextRoutines.h"

namespace rendo {
namespace {

// Place numbers run from 0 to kPlaceRows - 1, and place 0 is the standard place.
constexpr int kPlaceRows = 100;
// A folder longer than a name can hold gives the standard place a plain name.
const char* const kStandardPlaceName = "標準の場所";
// The registry key of LastDataPlace and KeepDataPlace, stored per operator code.
const char* const kLastPlaceKey = "データの場所";
// Shared by every failure of naming and removing, so the operator sees one text whichever step
// failed.
const char* const kMsgPlaceChange = "データの場所の設定に失敗しました。";

// Text with leading and trailing blanks, tabs and line breaks cut off; text made only of these
// gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}

// True when cutting `text` to `characters` characters leaves it unchanged, so text of exactly that
// length still fits.
bool Fits(const std::string& text, size_t characters) { return FirstCharacters(text, characters) == text; }

//! The stored row of place `rec`; false when there is none.
bool ReadPlace(TFbTransaction& t, int32_t rec, TDataPlace& place) {
    // Runs in the caller's transaction; the caller commits or ends it.
    TFbQuery q(t, "IBSQLDEF");
    q.SetSQL("SELECT REC,ORDERKBN,NAME,PATH FROM DATAPLACEMAN");
    q.AddSQL("WHERE REC=:REC");
    q.ParamByName("REC").SetInteger(rec);
    q.Open();
    const bool found = !q.Eof();
    if (found)
        place = {q.FieldByName("REC").AsInteger(), q.FieldByName("ORDERKBN").AsInteger(), q.FieldByName("NAME").AsString(),
                 q.FieldByName("PATH").AsString()};
    q.Close();
    return found;
}

//! Reads the places, creating the 100 rows first on a system database that has none.
bool ReadPlaces(TSessionContext& ctx, std::vector<TDataPlace>& out, bool namedOnly) {
    out.clear();
    TDM& dm = ctx.DM();
    TTransactionScope scope(dm.IBTransactionDEF);
    try {
        TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
        q.SetSQL("SELECT COUNT(REC) AS RECCNT FROM DATAPLACEMAN");
        q.Open();
        // A query without a row counts as empty too, so the rows are created rather than the
        // listing failing.
        const bool empty = q.Eof() || q.FieldByName("RECCNT").AsInteger() == 0;
        q.Close();
        // Created in this transaction, so the rows are committed together with the listing, or
        // rolled back with it on an error.
        if (empty) CreateDataPlaceRows(dm.IBTransactionDEF, ctx.Connection.SysDir);
        q.SetSQL("SELECT REC,ORDERKBN,NAME,PATH FROM DATAPLACEMAN");
        // The named listing follows the order the office gave, with REC breaking ties; the full
        // listing is by place number.
        if (namedOnly) {
            q.AddSQL("WHERE NAME<>''");
            q.AddSQL("ORDER BY ORDERKBN,REC");
        } else {
            q.AddSQL("ORDER BY REC");
        }
        for (q.Open(); !q.Eof(); q.Next())
            out.push_back({q.FieldByName("REC").AsInteger(), q.FieldByName("ORDERKBN").AsInteger(),
                           q.FieldByName("NAME").AsString(), q.FieldByName("PATH").AsString()});
        q.Close();
        scope.Commit();
        return true;
    } catch (const std::exception& e) {
        scope.EndAfterFailure(true);
        // Rows read before the error are dropped, so a false return always comes with an empty
        // list.
        out.clear();
        ReportDbError(ctx, e, "TDataSentakuBox.DataPlaceList", "データの場所の取得に失敗しました。", true);
        return false;
    }
}

}  // namespace

void CreateDataPlaceRows(TFbTransaction& t, const std::string& sysDir) {
    TFbQuery q(t, "IBSQLDEF");
    q.AddSQL("INSERT INTO DATAPLACEMAN (REC,ORDERKBN,NAME,PATH)");
    q.AddSQL("VALUES (:REC,:ORDERKBN,:NAME,:PATH)");
    for (int rec = 0; rec < kPlaceRows; ++rec) {
        char number[8];
        // Two digits with a leading zero: rec 7 gives "07", appended straight to sysDir with no
        // separator, and ORDERKBN becomes 8.
        std::snprintf(number, sizeof number, "%.2d", rec);
        const bool standard = rec == 0;
        // Computed the same on every pass; only row 0 uses it.
        const bool fits = FirstCharacters(sysDir, kPlaceNameLength) == sysDir;
        q.ParamByName("REC").SetInteger(rec);
        q.ParamByName("ORDERKBN").SetInteger(rec + 1);
        // Only row 0 gets a name, so the named listing shows the standard place and nothing else
        // until places are named.
        q.ParamByName("NAME").SetString(standard ? (fits ? sysDir : kStandardPlaceName) : std::string());
        q.ParamByName("PATH").SetString(standard ? sysDir : sysDir + number);
        q.ExecSQL();
    }
}

bool ReadDataPlaces(TSessionContext& ctx, std::vector<TDataPlace>& out) { return ReadPlaces(ctx, out, true); }

bool ReadAllDataPlaces(TSessionContext& ctx, std::vector<TDataPlace>& out) { return ReadPlaces(ctx, out, false); }

TPlaceChange NameDataPlace(TSessionContext& ctx, int32_t rec, const std::string& nameArg, const std::string& folderArg) {
    const std::string name = Trimmed(nameArg);
    // Name checks come before any database work, so a blank or too long name never opens a
    // transaction.
    if (name.empty()) return {TPlaceRefusal::NoName, {}};
    if (!Fits(name, kPlaceNameLength)) return {TPlaceRefusal::NameTooLong, {}};
    TDM& dm = ctx.DM();
    TDataPlace place;
    {
        TTransactionScope scope(dm.IBTransactionDEF);
        try {
            // The row is read and committed before anything is decided, so the checks below use
            // what was stored at that moment.
            const bool found = ReadPlace(dm.IBTransactionDEF, rec, place);
            scope.Commit();
            if (!found) return {TPlaceRefusal::NoSuchPlace, {}};
        } catch (const std::exception& e) {
            scope.EndAfterFailure(false);
            ReportDbError(ctx, e, "TDataPlaceMan.NamePlace", kMsgPlaceChange, true);
            return {TPlaceRefusal::Failed, {}};
        }
    }
    std::string folder = Trimmed(folderArg);
    // A folder of one character keeps its trailing backslash, so a bare "\" stays as given.
    if (folder.size() > 1) folder = ExcludeTrailingBackslash(folder);
    // The data sets of a named place lie in its folder, and the standard place's in the system
    // database's: moving the folder would leave every row of the list pointing at the old one.
    const bool named = !place.Name.empty() || rec == 0;
    // Detail carries the stored folder, so the caller can show which folder the place keeps.
    if (named && !folder.empty() && folder != place.Path) return {TPlaceRefusal::FolderFixed, place.Path};
    if (!named) {
        // An empty folder falls back to the stored one, which RemoveDataPlace leaves in place and
        // CreateDataPlaceRows filled in.
        if (folder.empty()) folder = place.Path;
        if (folder.empty()) return {TPlaceRefusal::NoFolder, {}};
        if (!Fits(folder, kPlaceFolderLength)) return {TPlaceRefusal::FolderTooLong, {}};
    }
    TTransactionScope scope(dm.IBTransactionDEF);
    try {
        TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
        q.SetSQL("UPDATE DATAPLACEMAN SET NAME=:NAME,PATH=:PATH");
        q.AddSQL("WHERE REC=:REC");
        q.ParamByName("NAME").SetString(name);
        // A rename writes the stored folder back unchanged; only a first naming writes a new
        // folder.
        q.ParamByName("PATH").SetString(named ? place.Path : folder);
        q.ParamByName("REC").SetInteger(rec);
        q.ExecSQL();
        if (!named) {
            // The server reaches only the folders of its installation, the places' folders among
            // them: asked in this transaction, it knows the folder as the place's before the place
            // is kept, and a folder it does not have leaves the place as it was.
            const int exists = dm.ServerFileOperation("DEXIST", folder);
            if (exists != 1) {
                // Rolls back the update just made, so a missing folder or a failed check leaves
                // the row as it was.
                scope.EndAfterFailure(true);
                // A negative answer means the server could not check, which counts as Failed; any
                // other value but 1 means it has no such folder.
                return {exists < 0 ? TPlaceRefusal::Failed : TPlaceRefusal::FolderMissing, folder};
            }
            // The free rows of the place's data list, one folder each below the place's folder.
            q.SetSQL("SELECT REC FROM SP_DATALIST_INSERT(:REC,:PATH,:MAXCNT)");
            q.ParamByName("REC").SetInteger(rec);
            q.ParamByName("PATH").SetString(folder);
            // DataListCnt caps the rows the procedure adds to the place's data list.
            q.ParamByName("MAXCNT").SetInteger(AppInfo().Zaimu.DataListCnt);
            // The rows themselves are discarded; fetching every row lets the selectable procedure
            // run to its end before the commit.
            for (q.Open(); !q.Eof(); q.Next()) {
            }
            q.Close();
        }
        scope.Commit();
        return {};
    } catch (const std::exception& e) {
        scope.EndAfterFailure(true);
        ReportDbError(ctx, e, "TDataPlaceMan.NamePlace", kMsgPlaceChange, true);
        return {TPlaceRefusal::Failed, {}};
    }
}

TPlaceChange RemoveDataPlace(TSessionContext& ctx, int32_t rec) {
    // The standard place is refused before the database is touched.
    if (rec == 0) return {TPlaceRefusal::StandardPlace, {}};
    TDM& dm = ctx.DM();
    TDataPlace place;
    struct TRow {
        std::string path;
        int32_t lock;
    };
    std::vector<TRow> rows;
    {
        TTransactionScope scope(dm.IBTransactionDEF);
        try {
            // The place and the data sets of its list are read in one transaction, so both come
            // from the same state.
            const bool found = ReadPlace(dm.IBTransactionDEF, rec, place);
            TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
            q.SetSQL("SELECT PASNAME,DATALOCK FROM DATALIST_EX");
            q.AddSQL("WHERE DATAPLACEREC=:REC");
            q.AddSQL("ORDER BY REC");
            q.ParamByName("REC").SetInteger(rec);
            for (q.Open(); !q.Eof(); q.Next())
                rows.push_back({NormalisePath(q.FieldByName("PASNAME").AsString()), q.FieldByName("DATALOCK").AsInteger()});
            q.Close();
            scope.Commit();
            if (!found) return {TPlaceRefusal::NoSuchPlace, {}};
        } catch (const std::exception& e) {
            scope.EndAfterFailure(false);
            ReportDbError(ctx, e, "TDataPlaceMan.RemovePlace", kMsgPlaceChange, true);
            return {TPlaceRefusal::Failed, {}};
        }
    }
    // An unnamed place is refused only after the read, so a number with no row gives NoSuchPlace
    // first.
    if (place.Name.empty()) return {TPlaceRefusal::NotNamed, {}};
    for (const TRow& row : rows)
        if (row.lock != 0) return {TPlaceRefusal::InUse, row.path};
    if (!rows.empty()) {
        // Whoever has a data set of the place open would lose its row under it. A server that
        // cannot tell has said so, and then, as everywhere in the program, only the locks tell.
        std::vector<std::string> files;
        for (const TRow& row : rows) files.push_back(IncludeTrailingBackslash(row.path) + CompanyDatabaseFileName());
        // Names are matched in lower case, so a difference in case between the list and the server
        // still counts as attached.
        const std::set<std::string> attached = dm.AttachedDatabaseFiles(ctx.Connection.ServerName, files);
        for (size_t i = 0; i < rows.size(); ++i)
            if (attached.count(LowerAscii(files[i]))) return {TPlaceRefusal::InUse, rows[i].path};
    }
    TTransactionScope scope(dm.IBTransactionDEF);
    try {
        TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
        // The list rows go first, and both statements commit together or not at all.
        q.SetSQL("DELETE FROM DATALIST_EX");
        q.AddSQL("WHERE DATAPLACEREC=:REC");
        q.ParamByName("REC").SetInteger(rec);
        q.ExecSQL();
        // PATH is kept, so naming the place again without a folder reuses the folder it had.
        q.SetSQL("UPDATE DATAPLACEMAN SET NAME=''");
        q.AddSQL("WHERE REC=:REC");
        q.ParamByName("REC").SetInteger(rec);
        q.ExecSQL();
        scope.Commit();
        return {};
    } catch (const std::exception& e) {
        scope.EndAfterFailure(true);
        ReportDbError(ctx, e, "TDataPlaceMan.RemovePlace", kMsgPlaceChange, true);
        return {TPlaceRefusal::Failed, {}};
    }
}

int32_t LastDataPlace(TSessionContext& ctx) {
    const TRegValue v = ctx.DM().funcGetSysReg(kLastPlaceKey, kRegInteger, ctx.Connection.OperatorCode, "0");
    // A stored value that is not an integer reads as place 0, like a missing one through the "0"
    // default.
    return v.TypeError ? 0 : v.AsInteger();
}

void KeepDataPlace(TSessionContext& ctx, int32_t place) {
    ctx.DM().funcPutSysReg(kLastPlaceKey, kRegInteger, ctx.Connection.OperatorCode, TRegValue::OfInteger(place), true);
}

}  // namespace rendo
