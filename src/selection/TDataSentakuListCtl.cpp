/*
 * Reads and writes the data list of the system database for the data selection: main rows, their
 * sub-data set rows in CHILD_DATALIST, and the server lists SERVERDATALIST and
 * CHILD_SERVERDATALIST, which are keyed by drive letter. Each operation runs in its own
 * transaction on the data module's IBTransactionDEF through OnSystemDatabase, which commits on
 * success and otherwise reports the error and gives false. The main table and its extra condition
 * come from the place (PlaceMode and DataPlaceRec, copied at construction), so Table(),
 * PlaceCondition() and BindPlace() always describe the same place. Every row goes through ReadRow;
 * Execute fills Rows and Children, and ServerExecute fills ServerRows. Most methods give false or
 * -1 at once when ReadOnly is set.
 */
#include "TDataSentakuListCtl.h"

#include <charconv>
#include <map>

#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DateFormat.h"
#include "DbErrorReport.h"
#include "Folders.h"
#include "RegValue.h"
#include "SharedSettings.h"
#include "TextRoutines.h"
#include "WorkingPath.h"

namespace rendo {
namespace {

// Columns of a named main-row read; ReadRow takes fields by name, so their order here does not
// matter.
constexpr const char* kColumns =
    "REC,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,TANTOU,"
    "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,YOBI1,YOBI2,YOBI3";
// The same columns as kColumns with SHOUGOU and ENTTEXT swapped, used for the free-row read.
constexpr const char* kFreeColumns =
    "REC,SHOUGOU,ENTTEXT,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,TANTOU,"
    "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,YOBI1,YOBI2,YOBI3";

// The text reported when a main-row read fails; kMsgChildRead is the one for child rows.
constexpr const char* kMsgRead = "データリストの取得に失敗しました。";
constexpr const char* kMsgChildRead = "(子)データリストの取得に失敗しました。";

// The list's name columns hold 20 characters; longer names (a company database keeps 40) are cut
// instead of failing the whole write.
constexpr size_t kListNameLength = 20;


// Parses the whole text as a decimal number and gives 0 for anything else: "12" gives 12, while
// "", " 12", "12a" and a value beyond int32_t all give 0.
int32_t ToInt(const std::string& text) {
    int32_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The end check rejects a partly numeric text that from_chars alone would accept.
    return ec == std::errc{} && end == text.data() + text.size() ? n : 0;
}

// True for an empty text and for one holding only spaces and tabs; other white space counts as
// content.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// The ORDER BY clause for sort keys 1 to 7, with REC as the final tie-breaker; for example,
// OrderOf(3, true) gives "ORDER BY NENDO DESC,REC DESC". Key 2 keeps NENDO descending in both
// directions, so the latest year of a name comes first.
const char* OrderOf(int sortKey, bool descending) {
    static const char* const ascending[] = {
        "",
        "ORDER BY REC",
        "ORDER BY ENTTEXT,NENDO DESC,REC",
        "ORDER BY NENDO,REC",
        "ORDER BY KISHU,REC",
        "ORDER BY UPPER(PASNAME),REC",
        "ORDER BY VER_MAJOR,VER_MINOR1,VER_MINOR2,REC",
        "ORDER BY DATACODE,REC",
    };
    static const char* const descendingOrders[] = {
        "",
        "ORDER BY REC DESC",
        "ORDER BY ENTTEXT DESC,NENDO DESC,REC DESC",
        "ORDER BY NENDO DESC,REC DESC",
        "ORDER BY KISHU DESC,REC DESC",
        "ORDER BY UPPER(PASNAME) DESC,REC DESC",
        "ORDER BY VER_MAJOR DESC,VER_MINOR1 DESC,VER_MINOR2 DESC,REC DESC",
        "ORDER BY DATACODE DESC,REC DESC",
    };
    // Key 0 (a custom order, which Execute handles itself) and out-of-range keys add no ordering.
    if (sortKey < 1 || sortKey > 7) return "";
    return descending ? descendingOrders[sortKey] : ascending[sortKey];
}

//! The transaction of one operation on the system database, with its failure reported.
template <typename Work>
bool OnSystemDatabase(TSessionContext& ctx, const char* logName, const std::string& message, bool writer, Work work) {
    TDM& dm = ctx.DM();
    // The scope is tied to the shared IBTransactionDEF. The work runs inside it and is committed
    // only when it returns normally. A return inside the lambda is a normal return, so it commits
    // too.
    TTransactionScope scope(dm.IBTransactionDEF);
    try {
        work(dm.IBTransactionDEF);
        scope.Commit();
        return true;
    } catch (const std::exception& e) {
        // A failure is reported, and the scope is ended with the writer flag. Only exceptions
        // derived from std::exception are caught here; any other exception passes on to the
        // caller.
        scope.EndAfterFailure(writer);
        ReportDbError(ctx, e, logName, message, true);
        return false;
    }
}

}  // namespace

// The highest row number of the ordinary list: rows above it are the extra rows. A DataListCnt of
// 0 or below falls back to 120.
int32_t DataListBoundary(const TSessionContext& ctx) {
    const int32_t n = ctx.Shared.DataListCnt;
    return n > 0 ? n : 120;
}

// The place is copied once, so a later change of the connection's place mode or of the selected
// place is not seen by this object.
TDataSentakuListCtl::TDataSentakuListCtl(TSessionContext& ctx)
    : PlaceMode(ctx.Connection.DataPlaceMode), DataPlaceRec(ctx.Selected.DataPlaceRec), ctx_(ctx) {}

// Rebuilt on each call from the two copied fields, so Table, PlaceCondition and BindPlace always
// agree with each other.
TDataListPlace TDataSentakuListCtl::Place() const { return {PlaceMode, DataPlaceRec}; }

std::string TDataSentakuListCtl::Table() const { return Place().Table(); }

std::string TDataSentakuListCtl::PlaceCondition() const { return Place().Condition(); }

void TDataSentakuListCtl::BindPlace(TFbQuery& q) const { Place().Bind(q); }

// Builds a list row from the current record of any of the list tables. `child` adds ROWNO. GroupId
// comes from the connection, not from the row.
TDataListRec TDataSentakuListCtl::ReadRow(TFbQuery& q, bool child) const {
    TDataListRec r;
    r.Rec = q.FieldByName("REC").AsInteger();
    if (child) r.RowNo = q.FieldByName("ROWNO").AsInteger();
    r.GroupId = ctx_.Connection.GroupId;
    r.DataCode = q.FieldByName("DATACODE").AsString();
    r.EntText = q.FieldByName("ENTTEXT").AsString();
    r.Shougou = q.FieldByName("SHOUGOU").AsString();
    r.Nendo = q.FieldByName("NENDO").AsInteger();
    r.Kishu = q.FieldByName("KISHU").AsDate();
    r.Kimatu = q.FieldByName("KIMATU").AsDate();
    r.PeriodText = FormatPeriodText(r.Kishu, r.Kimatu);
    // The server-list reads do not select NETDRIVE or KYOYULOCK, so these two are looked up and
    // keep 0 when absent.
    if (TFbField* f = q.FindField("NETDRIVE")) r.NetDrive = f->AsInteger();
    r.DataPath = NormalisePath(q.FieldByName("PASNAME").AsString());
    r.DataType = q.FieldByName("DATATYPE").AsInteger();
    r.CodeType = q.FieldByName("CODETYPE").AsInteger();
    r.DataLock = q.FieldByName("DATALOCK").AsInteger();
    if (TFbField* f = q.FindField("KYOYULOCK")) r.KyoyuLock = f->AsInteger();
    r.Tantou = q.FieldByName("TANTOU").AsInteger();
    r.VerMajor = q.FieldByName("VER_MAJOR").AsInteger();
    r.VerMinor1 = q.FieldByName("VER_MINOR1").AsInteger();
    r.VerMinor2 = q.FieldByName("VER_MINOR2").AsInteger();
    r.VerText = q.FieldByName("VER_TEXT").AsString();
    r.UpdateLock = q.FieldByName("UPDATE_LOCK").AsInteger();
    r.Gassan = q.FieldByName("GASSAN").AsInteger();
    // The display name defaults to the list name; callers replace it for child rows and for free
    // server rows.
    r.DispName = r.EntText;
    r.DataStatus = q.FieldByName("DATA_STATUS").AsInteger();
    r.Yobi1 = q.FieldByName("YOBI1").AsString();
    r.Yobi2 = q.FieldByName("YOBI2").AsString();
    r.Yobi3 = q.FieldByName("YOBI3").AsString();
    // The working folder is derived last, from the normalised DataPath and the system folder.
    ApplyWorkingPath(r, ctx_.Connection.SysDir);
    return r;
}

// Numbers the children per main row in the order of Children, then copies the children into each
// main row with the same Rec. For example, three children of REC 5 become positions 1, 2 and 3.
// Main rows without children end with an empty list, and Children keeps its own numbered copies.
void TDataSentakuListCtl::AttachChildren() {
    std::map<int32_t, int> position;
    for (auto& child : Children) child.DispName = ChildDisplayName(++position[child.Rec], child.EntText);
    for (auto& main : Rows) {
        main.Children.clear();
        for (const auto& child : Children)
            if (child.Rec == main.Row.Rec) main.Children.push_back(child);
    }
}

// Clearing the lists first means a read-only object or a failed read leaves both lists empty.
bool TDataSentakuListCtl::Execute(int sortKey, bool descending, bool excludeTaken, const std::string& customOrder) {
    Rows.clear();
    Children.clear();
    if (ReadOnly) return false;
    // Excluding taken shared data applies only in stand-alone mode; in other modes every row is
    // listed.
    if (PlaceMode != 0) excludeTaken = false;
    // Sort keys 2 to 7 order by row contents. In that case the named rows are read apart from the
    // free rows, which are then appended after them.
    const bool namedOrder = sortKey >= 2 && sortKey <= 7;
    const TConnectionSettings& cs = ctx_.Connection;

    auto addConditions = [&](TFbQuery& q) {
        if (excludeTaken) q.AddSQL("AND (KYOYULOCK<>1)");
        if (NendoFilter != 0) q.AddSQL("AND (NENDO=:NENDO)");
        if (!ShougouFilter.empty()) q.AddSQL("AND (SHOUGOU=:SHOUGOU)");
        if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
    };
    auto bind = [&](TFbQuery& q) {
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        if (NendoFilter != 0) q.ParamByName("NENDO").SetInteger(NendoFilter);
        if (!ShougouFilter.empty()) q.ParamByName("SHOUGOU").SetString(ShougouFilter);
        BindPlace(q);
    };

    return OnSystemDatabase(ctx_, "TDataSentakuListCtl.Execute", kMsgRead, false, [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        // FilterMode 0 reads all rows, 1 only named rows and 2 only free rows. Any other value
        // reads no main rows, though the children are still read.
        if (FilterMode == 0 || FilterMode == 1) {
            q.AddSQL(std::string("SELECT ") + kColumns);
            q.AddSQL("FROM " + Table());
            q.AddSQL("WHERE (GROUPID=:GROUPID)");
            // For example, FilterMode 0 with sortKey 3 reads the named rows by NENDO here, and the
            // free rows by REC below. With sortKey 0 or 1, a single query returns named and free
            // rows together.
            if (FilterMode == 1 || namedOrder) q.AddSQL("AND (ENTTEXT<>'')");
            addConditions(q);
            // With key 0, the caller's text is put in as given, so it must be a whole ORDER BY
            // clause or empty.
            q.AddSQL(sortKey == 0 ? customOrder : OrderOf(sortKey, descending));
            bind(q);
            for (q.Open(); !q.Eof(); q.Next()) Rows.push_back({ReadRow(q, false), {}});
            q.Close();
        }
        // Free rows follow the named ones when the order is by their contents; a list of free rows
        // only is read here in any order.
        if ((FilterMode == 0 && namedOrder) || FilterMode == 2) {
            q.SetSQL(std::string("SELECT ") + kFreeColumns);
            q.AddSQL("FROM " + Table());
            q.AddSQL("WHERE (GROUPID=:GROUPID) AND (ENTTEXT='')");
            addConditions(q);
            // Free rows have no names or years to sort by, so only the folder order (key 5) is
            // kept; every other key orders them by number.
            if (sortKey == 5)
                q.AddSQL(descending ? "ORDER BY PASNAME DESC,REC DESC" : "ORDER BY PASNAME,REC");
            else
                q.AddSQL(descending ? "ORDER BY REC DESC" : "ORDER BY REC");
            bind(q);
            for (q.Open(); !q.Eof(); q.Next()) Rows.push_back({ReadRow(q, false), {}});
            q.Close();
        }
        // Sub-data sets hang on rows of the standard place only; another place's row of the same
        // number is another data set.
        if (!Place().Extended()) {
            // The children of the whole group are read without the year and name filters;
            // AttachChildren then keeps only those whose main row was listed.
            q.SetSQL(std::string("SELECT ") + kColumns + ",ROWNO FROM CHILD_DATALIST");
            q.AddSQL("WHERE (GROUPID=:GROUPID)");
            q.AddSQL("ORDER BY REC,PASNAME");
            q.ParamByName("GROUPID").SetInteger(cs.GroupId);
            for (q.Open(); !q.Eof(); q.Next()) Children.push_back(ReadRow(q, true));
            q.Close();
        }
        // Runs even when the child read was skipped, so each main row's children are reset to an
        // empty list.
        AttachChildren();
    });
}

// Fills ServerRows with the shared folders listed for one drive letter of the group. Any child row
// whose REC matches no server row is dropped.
bool TDataSentakuListCtl::ServerExecute(const std::string& driveLetter) {
    ServerRows.clear();
    if (ReadOnly) return false;
    const TConnectionSettings& cs = ctx_.Connection;
    return OnSystemDatabase(ctx_, "TDataSentakuListCtl.ServerExecute", "共有データリストの取得に失敗しました。", false,
                            [&](TFbTransaction& t) {
        // No NETDRIVE or KYOYULOCK column: server rows are always network rows, and they are never
        // taken by an operator here.
        const std::string columns =
            "REC,ENTTEXT,SHOUGOU,PASNAME,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,TANTOU,"
            "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,YOBI1,YOBI2,YOBI3";
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("SELECT " + columns + " FROM SERVERDATALIST");
        q.AddSQL("WHERE (GROUPID=:GROUPID) AND (DRIVELETTER=:DRIVELETTER)");
        q.AddSQL("ORDER BY REC");
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        q.ParamByName("DRIVELETTER").SetString(driveLetter);
        for (q.Open(); !q.Eof(); q.Next()) {
            TDataListRec r = ReadRow(q, false);
            // NetDrive and LocalPath are forced after ReadRow, which has already derived a working
            // folder that a server row does not use.
            r.NetDrive = 1;
            r.LocalPath.clear();
            if (r.EntText.empty()) r.DispName = "空き領域";
            ServerRows.push_back({r, {}});
        }
        q.Close();
        q.SetSQL("SELECT " + columns + ",ROWNO FROM CHILD_SERVERDATALIST");
        q.AddSQL("WHERE (GROUPID=:GROUPID) AND (DRIVELETTER=:DRIVELETTER)");
        // Ordering by ROWNO makes the display position follow the stored row number, unlike the
        // local list, which orders children by PASNAME.
        q.AddSQL("ORDER BY REC,ROWNO");
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        q.ParamByName("DRIVELETTER").SetString(driveLetter);
        std::map<int32_t, int> position;
        for (q.Open(); !q.Eof(); q.Next()) {
            TDataListRec child = ReadRow(q, true);
            child.NetDrive = 1;
            child.LocalPath.clear();
            // The position counts per REC from 1, in the query's order.
            child.DispName = ChildDisplayName(++position[child.Rec], child.EntText);
            for (auto& main : ServerRows)
                if (main.Row.Rec == child.Rec) main.Children.push_back(child);
        }
        q.Close();
    });
}

// Reads one row by its number. A non-zero rowNo selects a child row in CHILD_DATALIST, without the
// group or place conditions; 0 selects a main row of the place. `out` is reset first, and false
// means not found as well as failure.
bool TDataSentakuListCtl::GetDataListRecord(int32_t rec, int32_t rowNo, TDataListRec& out) {
    out = TDataListRec{};
    if (ReadOnly) return false;
    bool found = false;
    const bool child = rowNo != 0;
    const bool ok = OnSystemDatabase(ctx_, "TDataSentakuListCtl.GetDataListRecord", child ? kMsgChildRead : kMsgRead, false,
                                     [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        if (child) {
            q.AddSQL(std::string("SELECT ") + kColumns + ",ROWNO FROM CHILD_DATALIST");
            q.AddSQL("WHERE (REC=:REC) AND (ROWNO=:ROWNO)");
            q.ParamByName("ROWNO").SetInteger(rowNo);
        } else {
            q.AddSQL(std::string("SELECT ") + kColumns + " FROM " + Table());
            q.AddSQL("WHERE (REC=:REC)");
            if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
            BindPlace(q);
        }
        q.ParamByName("REC").SetInteger(rec);
        q.Open();
        if (!q.Eof()) {
            out = ReadRow(q, child);
            // A single child is named by its stored ROWNO, whereas list reads number children by
            // their position among their siblings.
            if (child) out.DispName = ChildDisplayName(out.RowNo, out.EntText);
            found = true;
        }
        q.Close();
    });
    return ok && found;
}

// Finds the main row of a folder and its children; the folder is compared without regard to ASCII
// letter case.
bool TDataSentakuListCtl::GetDataListRecord(const std::string& dataPath, TDataSentakuRec& out) {
    out = TDataSentakuRec{};
    if (ReadOnly || IsBlank(dataPath)) return false;
    bool found = false;
    const bool ok = OnSystemDatabase(ctx_, "TDataSentakuListCtl.GetDataListRecord", kMsgRead, false, [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL(std::string("SELECT ") + kColumns + " FROM " + Table());
        q.AddSQL("WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
        if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
        q.AddSQL("ORDER BY REC");
        q.ParamByName("GROUPID").SetInteger(ctx_.Connection.GroupId);
        // Both sides are upper-cased, so a path matches whatever its ASCII case. When several rows
        // share the path, the lowest REC wins.
        q.ParamByName("PASNAME").SetString(UpperAscii(dataPath));
        BindPlace(q);
        q.Open();
        if (!q.Eof()) {
            out.Row = ReadRow(q, false);
            found = true;
        }
        q.Close();
    });
    // Children are read in a second transaction, and only after a main row was found.
    return ok && found && ReadChildren(out.Row.Rec, out.Children);
}

// The children of one main row, numbered 1, 2, ... in REC,PASNAME order. Rows of an extended place
// have none, which gives true with an empty list.
bool TDataSentakuListCtl::ReadChildren(int32_t rec, TDataListArray& out) {
    out.clear();
    if (Place().Extended()) return true;
    return OnSystemDatabase(ctx_, "TDataSentakuListCtl.GetDataListRecord", kMsgChildRead, false, [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL(std::string("SELECT ") + kColumns + ",ROWNO FROM CHILD_DATALIST");
        q.AddSQL("WHERE (REC=:REC)");
        q.AddSQL("ORDER BY REC,PASNAME");
        q.ParamByName("REC").SetInteger(rec);
        int position = 0;
        for (q.Open(); !q.Eof(); q.Next()) {
            TDataListRec child = ReadRow(q, true);
            child.DispName = ChildDisplayName(++position, child.EntText);
            out.push_back(child);
        }
        q.Close();
    });
}

// Writes one row with UPDATE OR INSERT, so an existing row with the same key is overwritten and a
// missing one is added. A non-empty driveLetter selects the server form; the DATALIST_EX table
// selects the extended form; `child` adds ROWNO.
bool TDataSentakuListCtl::WriteRow(const char* logName, const char* message, const std::string& table,
                                   const TDataListRec& row, bool child, const std::string& driveLetter) {
    if (ReadOnly) return false;
    const bool server = !driveLetter.empty();
    const bool extended = table == "DATALIST_EX";
    return OnSystemDatabase(ctx_, logName, message, true, [&](TFbTransaction& t) {
        std::string columns = "REC,GROUPID,ENTTEXT,SHOUGOU,PASNAME,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,TANTOU,"
                              "VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,"
                              "YOBI1,YOBI2,YOBI3";
        // The matching key: GROUPID,DRIVELETTER,REC for server tables, DATAPLACEREC,REC for the
        // extended table, and REC otherwise, with ROWNO added for child tables.
        std::string key = server ? "GROUPID,DRIVELETTER,REC" : extended ? "DATAPLACEREC,REC" : "REC";
        // Server tables have no NETDRIVE or KYOYULOCK column, so these two are written only to
        // local tables.
        if (!server) columns += ",NETDRIVE,KYOYULOCK";
        if (server) columns += ",DRIVELETTER";
        if (extended) columns += ",DATAPLACEREC";
        if (child) {
            columns += ",ROWNO";
            key += ",ROWNO";
        }
        std::string values;
        // Turns each column into a named parameter of the same name; for example "REC,GROUPID"
        // becomes ":REC,:GROUPID". The last column has no comma after it, so its end is the
        // string's end, and the loop stops once b passes the size.
        for (size_t b = 0; b <= columns.size();) {
            size_t e = columns.find(',', b);
            if (e == std::string::npos) e = columns.size();
            values += (values.empty() ? ":" : ",:") + columns.substr(b, e - b);
            b = e + 1;
        }
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("UPDATE OR INSERT INTO " + table + " (" + columns + ")");
        q.AddSQL("VALUES (" + values + ")");
        q.AddSQL("MATCHING (" + key + ")");
        q.ParamByName("REC").SetInteger(row.Rec);
        q.ParamByName("GROUPID").SetInteger(ctx_.Connection.GroupId);
        // Only the list name, trade name and version text are cut to the column width; paths,
        // codes and spare texts are written whole.
        q.ParamByName("ENTTEXT").SetString(FirstCharacters(row.EntText, kListNameLength));
        q.ParamByName("SHOUGOU").SetString(FirstCharacters(row.Shougou, kListNameLength));
        q.ParamByName("PASNAME").SetString(row.DataPath);
        q.ParamByName("DATATYPE").SetInteger(row.DataType);
        q.ParamByName("CODETYPE").SetInteger(row.CodeType);
        q.ParamByName("NENDO").SetInteger(row.Nendo);
        q.ParamByName("KISHU").SetDate(row.Kishu);
        q.ParamByName("KIMATU").SetDate(row.Kimatu);
        q.ParamByName("DATALOCK").SetInteger(row.DataLock);
        q.ParamByName("TANTOU").SetInteger(row.Tantou);
        q.ParamByName("VER_MAJOR").SetInteger(row.VerMajor);
        q.ParamByName("VER_MINOR1").SetInteger(row.VerMinor1);
        q.ParamByName("VER_MINOR2").SetInteger(row.VerMinor2);
        q.ParamByName("VER_TEXT").SetString(FirstCharacters(row.VerText, kListNameLength));
        q.ParamByName("UPDATE_LOCK").SetInteger(row.UpdateLock);
        q.ParamByName("GASSAN").SetInteger(row.Gassan);
        q.ParamByName("DATACODE").SetString(row.DataCode);
        q.ParamByName("DATA_STATUS").SetInteger(row.DataStatus);
        q.ParamByName("YOBI1").SetString(row.Yobi1);
        q.ParamByName("YOBI2").SetString(row.Yobi2);
        q.ParamByName("YOBI3").SetString(row.Yobi3);
        if (!server) {
            q.ParamByName("NETDRIVE").SetInteger(row.NetDrive);
            q.ParamByName("KYOYULOCK").SetInteger(row.KyoyuLock);
        }
        if (server) q.ParamByName("DRIVELETTER").SetString(driveLetter);
        if (extended) q.ParamByName("DATAPLACEREC").SetInteger(DataPlaceRec);
        if (child) q.ParamByName("ROWNO").SetInteger(row.RowNo);
        q.ExecSQL();
    });
}

// Being an upsert, this also overwrites a row of the same number in the current place's table.
bool TDataSentakuListCtl::InsertDataListRecord(const TDataListRec& row) {
    return WriteRow("TDataSentakuListCtl.InsertDataListRecord", "データリストの追加に失敗しました。", Table(), row, false, {});
}

bool TDataSentakuListCtl::UpdateDataListChildRecord(const TDataListRec& child) {
    return WriteRow("TDataSentakuListCtl.UpdateDataListChildRecord", "(子)データリストの更新に失敗しました。",
                    "CHILD_DATALIST", child, true, {});
}

// The server-list forms of WriteRow, keyed by group, drive letter and REC (and ROWNO for
// children).
bool TDataSentakuListCtl::UpdateServerDataListRecord(const std::string& driveLetter, const TDataListRec& row) {
    return WriteRow("TDataSentakuListCtl.UpdateServerDataListRecord", "共有データリストの更新に失敗しました。",
                    "SERVERDATALIST", row, false, driveLetter);
}

bool TDataSentakuListCtl::UpdateServerDataListChildRecord(const std::string& driveLetter, const TDataListRec& child) {
    return WriteRow("TDataSentakuListCtl.UpdateServerDataListChildRecord", "共有(子)データリストの更新に失敗しました。",
                    "CHILD_SERVERDATALIST", child, true, driveLetter);
}

// Removes the rows of the place with the row's folder whose numbers lie above the list boundary,
// then all children of the row's REC. Rows at or below the boundary with that folder stay in
// place.
bool TDataSentakuListCtl::DeleteDataListRecord(const TDataListRec& row) {
    if (ReadOnly) return false;
    return OnSystemDatabase(ctx_, "TDataSentakuListCtl.DeleteDataListRecord", "データリストの削除に失敗しました。", true,
                            [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("DELETE FROM " + Table());
        q.AddSQL("WHERE (PASNAME=:PASNAME) AND (REC>:REC)");
        if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
        q.ParamByName("PASNAME").SetString(row.DataPath);
        q.ParamByName("REC").SetInteger(DataListBoundary(ctx_));
        BindPlace(q);
        q.ExecSQL();
        if (Place().Extended()) return;  // another place's rows have no sub-data sets
        q.SetSQL("DELETE FROM CHILD_DATALIST");
        q.AddSQL("WHERE (REC=:REC)");
        q.ParamByName("REC").SetInteger(row.Rec);
        q.ExecSQL();
    });
}

// Removes one child row by REC and ROWNO, with no group condition.
bool TDataSentakuListCtl::DeleteDataListChildRecord(int32_t rec, int32_t rowNo) {
    if (ReadOnly) return false;
    return OnSystemDatabase(ctx_, "TDataSentakuListCtl.DeleteDataListChildRecord", "(子)データリストの削除に失敗しました。", true,
                            [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("DELETE FROM CHILD_DATALIST");
        q.AddSQL("WHERE (REC=:REC) AND (ROWNO=:ROWNO)");
        q.ParamByName("REC").SetInteger(rec);
        q.ParamByName("ROWNO").SetInteger(rowNo);
        q.ExecSQL();
    });
}

// Removes one child of a server row; unlike the local form, it is also limited to the group and
// drive letter.
bool TDataSentakuListCtl::DeleteServerDataListChildRecord(const std::string& driveLetter, int32_t rec, int32_t rowNo) {
    if (ReadOnly) return false;
    return OnSystemDatabase(ctx_, "TDataSentakuListCtl.DeleteServerDataListChildRecord", "共有(子)データリストの削除に失敗しました。",
                            true, [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("DELETE FROM CHILD_SERVERDATALIST");
        q.AddSQL("WHERE (GROUPID=:GROUPID) AND (DRIVELETTER=:DRIVELETTER) AND (REC=:REC) AND (ROWNO=:ROWNO)");
        q.ParamByName("GROUPID").SetInteger(ctx_.Connection.GroupId);
        q.ParamByName("DRIVELETTER").SetString(driveLetter);
        q.ParamByName("REC").SetInteger(rec);
        q.ParamByName("ROWNO").SetInteger(rowNo);
        q.ExecSQL();
    });
}

// The next row number: the highest REC of the group in this place plus `increment`. For example, a
// highest of 125 with increment 1 gives 126. Failure and read-only give -1.
int32_t TDataSentakuListCtl::GetDataFolderName(int32_t increment) {
    if (ReadOnly) return -1;
    int32_t highest = 0;
    const bool ok = OnSystemDatabase(ctx_, "TDataSentakuListCtl.GetDataFolderName", "最大のレコー番号の取得に失敗しました。", false,
                                     [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("SELECT MAX(REC) AS MAXREC FROM " + Table());
        q.AddSQL("WHERE (GROUPID=:GROUPID)");
        if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
        q.ParamByName("GROUPID").SetInteger(ctx_.Connection.GroupId);
        BindPlace(q);
        q.Open();
        if (!q.Eof()) highest = q.FieldByName("MAXREC").AsInteger();
        q.Close();
    });
    return ok ? highest + increment : -1;
}

// 1 when any main row of the place or any child row of the group has the folder (compared without
// regard to ASCII case), 0 when none has it, and -1 on failure or read-only.
int TDataSentakuListCtl::IsDataPathToroku(const std::string& dataPath) {
    if (ReadOnly) return -1;
    int64_t count = 0;
    const bool ok = OnSystemDatabase(ctx_, "TDataSentakuListCtl.IsDataPathToroku", "データリストの登録チェックに失敗しました。", false,
                                     [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("SELECT COUNT(REC) AS RECCNT FROM " + Table());
        q.AddSQL("WHERE (GROUPID=:GROUPID1) AND (UPPER(PASNAME)=:PASNAME1)");
        if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
        // UNION ALL returns one count row per table, and the loop adds them up. Each half has its
        // own parameter names so that both can be bound.
        q.AddSQL("UNION ALL");
        q.AddSQL("SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST");
        q.AddSQL("WHERE (GROUPID=:GROUPID2) AND (UPPER(PASNAME)=:PASNAME2)");
        q.ParamByName("GROUPID1").SetInteger(ctx_.Connection.GroupId);
        q.ParamByName("GROUPID2").SetInteger(ctx_.Connection.GroupId);
        q.ParamByName("PASNAME1").SetString(UpperAscii(dataPath));
        q.ParamByName("PASNAME2").SetString(UpperAscii(dataPath));
        BindPlace(q);
        for (q.Open(); !q.Eof(); q.Next()) count += q.FieldByName("RECCNT").AsInteger();
        q.Close();
    });
    if (!ok) return -1;
    return count > 0 ? 1 : 0;
}

// Maps a working-copy folder back to its shared folder. The outputs start as the unchanged path
// and zeros, and stay that way outside stand-alone mode or when the path is not a working copy. A
// blank path gives false.
bool TDataSentakuListCtl::ConvLocalPathToSharePath(const std::string& path, std::string& sharePath, int32_t& kyoyuLock,
                                                   int32_t& netDrive) {
    sharePath = path;
    kyoyuLock = 0;
    netDrive = 0;
    if (IsBlank(path)) return false;
    if (PlaceMode != 0) return true;
    const TConnectionSettings& cs = ctx_.Connection;
    return OnSystemDatabase(ctx_, "TDataSentakuListCtl.ConvLocalPathToSharePath", kMsgRead, false, [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("SELECT COUNT(REC) AS RECCNT FROM DATALIST");
        q.AddSQL("WHERE (GROUPID=:GROUPID1) AND (UPPER(PASNAME)=:PASNAME1)");
        q.AddSQL("UNION ALL");
        q.AddSQL("SELECT COUNT(REC) AS RECCNT FROM CHILD_DATALIST");
        q.AddSQL("WHERE (GROUPID=:GROUPID2) AND (UPPER(PASNAME)=:PASNAME2)");
        q.ParamByName("GROUPID1").SetInteger(cs.GroupId);
        q.ParamByName("GROUPID2").SetInteger(cs.GroupId);
        q.ParamByName("PASNAME1").SetString(UpperAscii(path));
        q.ParamByName("PASNAME2").SetString(UpperAscii(path));
        int64_t count = 0;
        for (q.Open(); !q.Eof(); q.Next()) count += q.FieldByName("RECCNT").AsInteger();
        q.Close();
        // A folder the list already knows, or one whose universal form differs from it, is kept as
        // it is.
        if (count != 0 || GetUniversalPath(path) != path) return;

        // Not a data path of the list: the working copy of shared data, named by its row number.
        std::string recText, element;
        // The working folder's name carries the row number; any further element is appended to the
        // shared path.
        TDM::SplitDataPath(path, recText, element);
        q.SetSQL("SELECT REC,PASNAME,NETDRIVE,KYOYULOCK FROM DATALIST");
        q.AddSQL("WHERE REC=:REC");
        // A non-numeric name becomes REC 0 through ToInt. This lookup reads DATALIST by REC alone,
        // with no group or place condition.
        q.ParamByName("REC").SetInteger(ToInt(recText));
        q.Open();
        if (!q.Eof()) {
            sharePath = NormalisePath(q.FieldByName("PASNAME").AsString());
            if (!element.empty()) sharePath = IncludeTrailingBackslash(sharePath) + element;
            kyoyuLock = q.FieldByName("KYOYULOCK").AsInteger();
            netDrive = q.FieldByName("NETDRIVE").AsInteger();
        }
        q.Close();
    });
}

// Finds a row by its folder, in DATALIST first and CHILD_DATALIST after, taking the lowest REC of
// the first table with a match. The place is not applied here.
bool TDataSentakuListCtl::GetLocalPathToData(const std::string& sharedPath, TDataListRec& out) {
    out = TDataListRec{};
    if (ReadOnly || IsBlank(sharedPath)) return false;
    bool found = false;
    const bool ok = OnSystemDatabase(ctx_, "TDataSentakuListCtl.GetLocalPathToData", kMsgRead, false, [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        for (const bool child : {false, true}) {
            q.SetSQL(std::string("SELECT ") + kColumns + (child ? ",ROWNO FROM CHILD_DATALIST" : " FROM DATALIST"));
            q.AddSQL("WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
            q.AddSQL("ORDER BY REC");
            q.ParamByName("GROUPID").SetInteger(ctx_.Connection.GroupId);
            q.ParamByName("PASNAME").SetString(UpperAscii(sharedPath));
            q.Open();
            if (!q.Eof()) {
                out = ReadRow(q, child);
                found = true;
            }
            q.Close();
            // Leaving the lambda at the first match skips the child search; the transaction still
            // commits.
            if (found) return;
        }
    });
    return ok && found;
}

// The next free shared-folder name under `folder` on a drive, built as "sv" plus four digits. For
// example, a highest path ending in "sv0012" with increment 1 gives "sv0013".
std::string TDataSentakuListCtl::NewSharedFolderName(const std::string& folder, const std::string& driveLetter,
                                                     int32_t increment) {
    char name[16];
    try {
        TDM& dm = ctx_.DM();
        TTransactionScope scope(dm.IBTransactionDEF);
        TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
        q.AddSQL("SELECT MAX(PASNAME) AS MAXPATH FROM SERVERDATALIST");
        q.AddSQL("WHERE (GROUPID=:GROUPID) AND (DRIVELETTER=:DRIVELETTER) AND (PASNAME LIKE :PASNAME)");
        q.ParamByName("GROUPID").SetInteger(ctx_.Connection.GroupId);
        q.ParamByName("DRIVELETTER").SetString(driveLetter);
        // Only entries directly named "sv..." under the folder are considered. MAX is a text
        // maximum, which matches the numeric one while every name has four digits.
        q.ParamByName("PASNAME").SetString(IncludeTrailingBackslash(folder) + "sv%");
        q.Open();
        const std::string highest = q.Eof() ? std::string() : q.FieldByName("MAXPATH").AsString();
        q.Close();
        scope.Commit();
        // No folder yet, a short path, or four characters that are not all digits all end in the
        // default name below.
        if (highest.size() < 4) throw std::runtime_error("no shared folder yet");
        const std::string digits = highest.substr(highest.size() - 4);
        int32_t n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc{} || end != digits.data() + digits.size()) throw std::runtime_error("not a number");
        // %.4d pads to four digits; a value above 9999 prints in full, for example "sv10000",
        // which still fits the buffer.
        std::snprintf(name, sizeof name, "sv%.4d", n + increment);
        return name;
    } catch (const std::exception&) {
        // Every failure, a database error included, gives the first name, and nothing is reported.
        return "sv0001";
    }
}

// Renumbers the extra rows of the place so that they run without gaps from boundary+1. For
// example, with a boundary of 120, rows 121, 124 and 130 become 121, 122 and 123.
bool TDataSentakuListCtl::CloseExtraRowGaps() {
    if (ReadOnly) return false;
    const int32_t boundary = DataListBoundary(ctx_);
    return OnSystemDatabase(ctx_, "TDataSentakuBox.DataListRefresh", "データリストの更新に失敗しました。", true,
                            [&](TFbTransaction& t) {
        std::vector<int32_t> recs;
        TFbQuery q(t, "IBSQLDEF");
        q.AddSQL("SELECT REC FROM " + Table());
        q.AddSQL("WHERE (REC>:REC)");
        if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
        q.AddSQL("ORDER BY REC");
        q.ParamByName("REC").SetInteger(boundary);
        BindPlace(q);
        for (q.Open(); !q.Eof(); q.Next()) recs.push_back(q.FieldByName("REC").AsInteger());
        q.Close();
        q.SetSQL("UPDATE " + Table() + " SET REC=:NEWREC");
        q.AddSQL("WHERE (REC=:OLDREC)");
        if (!PlaceCondition().empty()) q.AddSQL(PlaceCondition());
        // Rows only ever move down to a free number, so no renumbering meets a row still to come.
        for (size_t i = 0; i < recs.size(); ++i) {
            // Row i of the ascending list belongs at boundary+1+i, and a row already there is left
            // untouched.
            const int32_t wanted = boundary + 1 + static_cast<int32_t>(i);
            if (recs[i] == wanted) continue;
            q.ParamByName("NEWREC").SetInteger(wanted);
            q.ParamByName("OLDREC").SetInteger(recs[i]);
            BindPlace(q);
            q.ExecSQL();
        }
    });
}

// Writes a data set's summary onto every list row with that folder, main and child alike, while
// the row's state columns (DATALOCK, KYOYULOCK, NETDRIVE, GASSAN, DATA_STATUS) are left as they
// are. A blank folder or read-only gives false.
bool TDataSentakuListCtl::UpdateListSummary(const std::string& dataPath, const TDataInfomationRec& info) {
    if (ReadOnly || IsBlank(dataPath)) return false;
    return OnSystemDatabase(ctx_, "TDataSentakuListCtl.InsertDataListRecord", "データリストの追加に失敗しました。", true,
                            [&](TFbTransaction& t) {
        TFbQuery q(t, "IBSQLDEF");
        std::vector<std::string> tables{Table()};
        // Child rows of the standard place share folders with data sets, so they get the same
        // summary; an extended place has no child rows.
        if (!Place().Extended()) tables.push_back("CHILD_DATALIST");
        for (const std::string& table : tables) {
            q.SetSQL("UPDATE " + table + " SET ENTTEXT=:ENTTEXT,SHOUGOU=:SHOUGOU,DATATYPE=:DATATYPE,");
            q.AddSQL("CODETYPE=:CODETYPE,NENDO=:NENDO,TANTOU=:TANTOU,VER_MAJOR=:VER_MAJOR,VER_MINOR1=:VER_MINOR1,");
            q.AddSQL("VER_MINOR2=:VER_MINOR2,VER_TEXT=:VER_TEXT,UPDATE_LOCK=:UPDATE_LOCK,DATACODE=:DATACODE,");
            q.AddSQL("KISHU=:KISHU,KIMATU=:KIMATU");
            q.AddSQL("WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
            // The place condition and its parameters belong to the main table only, never to
            // CHILD_DATALIST.
            if (table == Table() && !PlaceCondition().empty()) q.AddSQL(PlaceCondition());
            q.ParamByName("ENTTEXT").SetString(FirstCharacters(info.DataListName, kListNameLength));
            q.ParamByName("SHOUGOU").SetString(FirstCharacters(info.Shougou, kListNameLength));
            q.ParamByName("DATATYPE").SetInteger(info.DataKbn);
            q.ParamByName("CODETYPE").SetInteger(info.CodeKbn);
            q.ParamByName("NENDO").SetInteger(info.Nendo);
            q.ParamByName("TANTOU").SetInteger(info.Tanto);
            q.ParamByName("VER_MAJOR").SetInteger(info.VerMajor);
            q.ParamByName("VER_MINOR1").SetInteger(info.VerMinor1);
            q.ParamByName("VER_MINOR2").SetInteger(info.VerMinor2);
            q.ParamByName("VER_TEXT").SetString(FirstCharacters(info.VerText, kListNameLength));
            q.ParamByName("UPDATE_LOCK").SetInteger(info.UpdateLock);
            q.ParamByName("DATACODE").SetString(info.Code);
            // The file keeps dates as "yyyy/mm/dd" text. Both start as kZeroDate, and
            // ParseShortDate's result is not checked, so whatever it leaves in them is written.
            std::chrono::year_month_day kishu = kZeroDate, kimatu = kZeroDate;
            ParseShortDate(info.Kishu, kishu);
            ParseShortDate(info.Kimatu, kimatu);
            q.ParamByName("KISHU").SetDate(kishu);
            q.ParamByName("KIMATU").SetDate(kimatu);
            q.ParamByName("GROUPID").SetInteger(ctx_.Connection.GroupId);
            q.ParamByName("PASNAME").SetString(UpperAscii(dataPath));
            if (table == Table()) BindPlace(q);
            q.ExecSQL();
        }
    });
}

}  // namespace rendo
