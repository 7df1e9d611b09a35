/*
 * Implements the data module TDM, which holds two database attachments: IBDatabaseDEF for the
 * system database and IBDatabaseDAT for the open company data set, each bound to its default
 * transaction. TTransactionScope lets methods nest, because only the scope that started a
 * transaction ever ends it, so inner lookups join an outer caller's transaction. Connection
 * methods build the database name from host, folder and file, and add a cache size only for
 * attachments opened on this computer. The checks (validation in a helper process, whether others
 * hold a file) drop the module's own attachment first and reconnect it afterwards. Two timers
 * defer starting a process and closing a caller window to a later tick.
 */
#include "DataModule.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "AppInfo.h"
#include "CallerWindow.h"
#include "DataListPlace.h"
#include "DbErrorReport.h"
#include "FbError.h"
#include "FbValidationProcess.h"
#include "Folders.h"
#include "Gengo.h"
#include "TextRoutines.h"
#include "Wipe.h"

namespace rendo {

namespace {

const char* const kMsgDefConnect = "システムデータベースの接続処理に失敗しました。";
const char* const kMsgDatConnect =
    "ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除、破損 または 使用中の可能性がありますので接続パスを確認して下さい。";
const char* const kMsgDataBaseVer = "データベースのバージョンの取得に失敗しました。";
const char* const kMsgInConnection = "データベースの使用情報の取得に失敗しました。";
const char* const kMsgValidationNotRun = "データ検証を実行できませんでした。";
const char* const kDataTypeError = "このプログラムでは、該当のデータタイプを処理することが出来ません。";
const char* const kCodeTypeError = "このプログラムでは、該当のコードタイプを処理することが出来ません。";

// The close message that OnTimerFormClose posts to the caller window whose handle is stored in the
// timer's Tag.
constexpr uint32_t kWmClose = 0x0010;

// Shared by every TDM in the process. SetCachePages sets them and each connect reads them; 0 means
// no cache_pages parameter is added.
std::atomic<int> g_systemCachePages{0};
std::atomic<int> g_companyCachePages{0};

//! The validation helper is installed beside the running program.
std::string ValidationHelperPath() { return IncludeTrailingBackslash(GetProgramFolder()) + kValidationHelperName; }

// The time limits hold for a server only; the engine in this process ignores them.
std::vector<std::string> LoginParams(const TConnectionSettings& cs) {
    // Besides the login, sets the connection character set to SJIS_0208 and passes both time
    // limits.
    return {"user_name=" + cs.DbUser, "password=" + cs.DbPassword, "lc_ctype=SJIS_0208",
            "connect_timeout=" + std::to_string(cs.ConnectTimeout), "reply_timeout=" + std::to_string(cs.ReplyTimeout)};
}

// The same login and time limits as LoginParams, without the character set, for attachments to the
// service manager.
std::vector<std::string> ServiceParams(const TConnectionSettings& cs) {
    return {"user_name=" + cs.DbUser, "password=" + cs.DbPassword, "connect_timeout=" + std::to_string(cs.ConnectTimeout),
            "reply_timeout=" + std::to_string(cs.ReplyTimeout)};
}

// Data paths are written with either delimiter, depending on who stored them.
std::vector<std::string> PathElements(const std::string& path) {
    // Splits at every '/' or '\' and keeps empty elements. Example: "D:\Acc/Data\12\" gives {"D:",
    // "Acc", "Data", "12", ""}; a leading delimiter gives an empty first element.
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

// Returns 0 unless the whole text parses as an int. Examples: "12" gives 12, "12a" gives 0, and ""
// gives 0 because stoi throws. Leading whitespace is skipped by stoi, so " 12" gives 12.
int TextToInt(const std::string& text) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        return used == text.size() ? v : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Accepts only ASCII letters, digits and '_', with no leading digit and no empty name. This is the
// only check before fnGetAccTotalName pastes a column name into its statement.
bool IsIdentifier(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }) &&
           !std::isdigit(static_cast<unsigned char>(s[0]));
}

// If an orderly disconnect throws, the attachment is force-closed instead, so the caller can go on
// to reconnect or reuse the object.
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
    // startedHere_ records whether this scope owns the transaction. A scope opened while the
    // transaction is already running never commits or ends it.
    if (startedHere_) t_.StartTransaction();
}

// After a successful Commit the transaction is no longer active, so this does nothing. Otherwise,
// work this scope started is rolled back.
TTransactionScope::~TTransactionScope() { EndAfterFailure(true); }

void TTransactionScope::Commit() {
    if (startedHere_ && t_.Active()) t_.Commit();
}

// A writer rolls back and a reader commits. If that step throws, a rollback is tried, and every
// failure is swallowed because this runs from a destructor.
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

TCompanyAside::TCompanyAside(TDM& dm) : dm_(dm) {
    // Moves the live company attachment into kept_, so that IBDatabaseDAT can open another data
    // set in the meantime. With no connection, nothing is kept and the destructor does nothing.
    if (!dm_.IBDatabaseDAT.Connected()) return;
    dm_.IBDatabaseDAT.SwapAttachment(kept_);
    keeping_ = true;
}

TCompanyAside::~TCompanyAside() {
    if (!keeping_) return;
    // Letting go of the other data set ends whatever the work left open on it, so the kept
    // attachment can come back.
    DisconnectQuietly(dm_.IBDatabaseDAT);
    // Swapping again puts the kept attachment back into IBDatabaseDAT.
    dm_.IBDatabaseDAT.SwapAttachment(kept_);
}

TDM& TSessionContext::DM() const {
    // Throws until a TDM has registered itself through its constructor.
    if (!dm_) throw std::logic_error("the data module has not been created");
    return *dm_;
}

TDM::TDM(TSessionContext& ctx) : ctx_(ctx) {
    // The lookups that take only a database, such as fnExistence_Table, use these default
    // transactions.
    IBDatabaseDEF.SetDefaultTransaction(&IBTransactionDEF);
    IBDatabaseDAT.SetDefaultTransaction(&IBTransactionDAT);
    TimerFormClose.OnTimer = [this] { OnTimerFormClose(); };
    TimerSyoriKidou.OnTimer = [this] { OnTimerSyoriKidou(); };
    // Registers this module with the session. The destructor clears the entry only while it still
    // points here, so a newer module's registration survives an older one's destruction.
    ctx_.dm_ = this;
}

TDM::~TDM() {
    if (ctx_.dm_ == this) ctx_.dm_ = nullptr;
}

// The folder is normalised and given its closing delimiter before the file name is added. Unless
// the database opens on this computer, "host:" is put in front, so the server opens it by its own
// path.
std::string TDM::MakeDatabaseName(const std::string& host, const std::string& folder, const std::string& file) const {
    const std::string local = IncludeTrailingBackslash(NormalisePath(folder)) + file;
    if (!OpensOnThisComputer(host)) return host + ":" + local;
    return local;
}

bool TDM::OpensOnThisComputer(const std::string& host) const {
    return ctx_.Connection.DataPlaceMode == 0 || host == "127.0.0.1";
}

void TDM::SetCachePages(const TCachePages& pages) {
    // Negative counts are clamped to 0, which turns the parameter off.
    g_systemCachePages = std::max(pages.system, 0);
    g_companyCachePages = std::max(pages.company, 0);
}

// Whichever attachment opens a database first sizes its cache: the count beside the work copies
// the company database's parameters.
void TDM::AddCachePages(TFbDatabase& database, int pages, const std::string& host) const {
    // A server manages its own cache, so the parameter is added only for databases opened on this
    // computer.
    if (pages > 0 && OpensOnThisComputer(host)) database.Params().push_back("cache_pages=" + std::to_string(pages));
}

// --- connections -------------------------------------------------------------------------------

bool TDM::fnAccDefConnected(const std::string& hostArg, bool report) {
    const TConnectionSettings& cs = ctx_.Connection;
    const std::string host = hostArg.empty() ? cs.ServerName : hostArg;
    // An existing system connection is kept as it is, even when a different host is asked for.
    if (IBDatabaseDEF.Connected()) return true;
    try {
        IBDatabaseDEF.SetSQLDialect(3);
        IBDatabaseDEF.Params().clear();
        IBDatabaseDEF.SetDatabaseName(MakeDatabaseName(host, cs.SysDir, SystemDatabaseFileName()));
        IBDatabaseDEF.Params() = LoginParams(ctx_.Connection);
        AddCachePages(IBDatabaseDEF, g_systemCachePages, host);
        IBDatabaseDEF.Connect();
        return IBDatabaseDEF.Connected();
    } catch (const EFbError& e) {
        // With report false the error goes to the caller. With report true, engine errors are
        // logged through ReportDbError, other errors are only shown, and false is returned.
        if (!report) throw;
        ReportDbError(ctx_, e, "TDM.fnAccDefConnected", kMsgDefConnect, false);
        return false;
    } catch (const std::exception& e) {
        if (!report) throw;
        ShowErrorDetail(ctx_, kMsgDefConnect, e.what(), MsgKind::Error);
        return false;
    }
}

bool TDM::fnAccDatConnected(const std::string& hostArg, const std::string& pathArg) {
    const TConnectionSettings& cs = ctx_.Connection;
    const std::string host = hostArg.empty() ? cs.ServerName : hostArg;
    const std::string path = pathArg.empty() ? cs.SelectedDataPath : pathArg;
    // Cleared at every attempt so that a flag from an earlier failure cannot carry over; only an
    // engine error code recognised as damage sets it.
    connectFoundDamage_ = false;
    try {
        // The current company attachment is always dropped first, so a failed connect leaves none
        // open.
        DisconnectQuietly(IBDatabaseDAT);
        IBDatabaseDAT.SetSQLDialect(3);
        IBDatabaseDAT.Params().clear();
        IBDatabaseDAT.SetDatabaseName(MakeDatabaseName(host, path, CompanyDatabaseFileName()));
        IBDatabaseDAT.Params() = LoginParams(ctx_.Connection);
        AddCachePages(IBDatabaseDAT, g_companyCachePages, host);
        IBDatabaseDAT.Connect();
        return IBDatabaseDAT.Connected();
    } catch (const EFbError& e) {
        ReportDbError(ctx_, e, "TDM.fnAccDatConnected", kMsgDatConnect, false);
        connectFoundDamage_ = IsDatabaseDamageError(e.ErrorCode());
        return false;
    } catch (const std::exception& e) {
        ShowErrorDetail(ctx_, kMsgDatConnect, e.what(), MsgKind::Error);
        return false;
    }
}

int TDM::AccDatDisconnect(const std::string&) {
    // Drops the background count task, whose result belongs to the data set being closed. The
    // method always returns 1.
    siwakeCount_.reset();
    if (IBDatabaseDAT.Connected()) DisconnectQuietly(IBDatabaseDAT);
    IBDatabaseDAT.Params().clear();
    return 1;
}

// --- the open company data set ------------------------------------------------------------------

bool TDM::IsDataPermitted() {
    // A stand-alone switch of 1 or job level 9 skips the licence check. Otherwise, the operator is
    // permitted only when its code has an OPDEFSISETU row with a matching OPLICENSE row; a failed
    // query counts as not permitted.
    if (StandAloneSwitch == 1 || JobLevel == 9) return true;
    try {
        TTransactionScope scope(IBTransactionDAT);
        TFbQuery q(IBTransactionDAT, "IBQACC1");
        q.AddSQL("SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD");
        q.AddSQL("INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE)");
        q.AddSQL("WHERE OD.OPCODE=:OPCODE");
        q.ParamByName("OPCODE").SetInteger(ctx_.Connection.OperatorCode);
        q.Open();
        bool permitted = !q.Eof();
        q.Close();
        scope.Commit();
        return permitted;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.IsDataPermitted", {}, true);
        return false;
    }
}

std::string TDM::fnGetDataBaseVer() {
    std::string result = "0.0.0";
    try {
        // Unlike TTransactionScope, this takes the shared transaction over: work a caller left
        // open is committed first. The version comes from record 1 as "major.minor1.minor2", for
        // example 3, 1, 20 gives "3.1.20". A missing row or any error gives "0.0.0".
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
        ReportDbError(ctx_, e, "TDM.fnGetDataBaseVer", kMsgDataBaseVer, true);
        try {
            if (IBTransactionDAT.Active()) IBTransactionDAT.Rollback();
        } catch (const std::exception&) {
        }
        result = "0.0.0";
    }
    return result;
}

// Codes 1 to 3 have names. Any other code throws with the code appended, and LoadAccInfo lets that
// throw reach fnGetAccInfo.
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

// Only data type 2 names its code types (1 to 4); types 1 and 3 accept only code type 1 and give
// an empty name. The data type's name is put in front only when there is a code type name.
// Example: (2, 2, true) gives GetDataTypeName(2) + "／" + kNames[1], while (1, 1, true) gives "".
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

// Reads the published AccInf, so the answer holds only after fnGetAccInfo has succeeded.
bool TDM::IsMedicalMode() const {
    const TACCINF& a = ctx_.Selected.AccInf;
    return a.DATATYPE == 3 && a.CODETYPE == 1;
}

std::string TDM::fnGetAccTotalName(const std::string& column, const std::string& kgroup) {
    // The column name is pasted into the statement while the group is bound as a parameter, so
    // only the name needs this check.
    if (!IsIdentifier(column)) throw std::invalid_argument("not a column name: " + column);
    TTransactionScope scope(IBTransactionDAT);
    TFbQuery q(IBTransactionDAT, "IBQACC2");
    q.SetSQL("SELECT " + column + " FROM ACCTOTALNAME");
    q.AddSQL("WHERE KGROUP=:KGROUP");
    q.ParamByName("KGROUP").SetString(kgroup);
    q.Open();
    // Empty when no row has the group.
    std::string name = q.Eof() ? std::string() : q.Field(0).AsString();
    q.Close();
    scope.Commit();
    return name;
}

namespace {

// COUNT always returns one row, so the first field is read without an Eof check. Any failure is
// reported and counts as 0, which callers cannot tell apart from an empty table.
int32_t CountRows(TSessionContext& ctx, TFbTransaction& tr, const std::string& sql, const char* logName) {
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
        ReportDbError(ctx, e, logName, {}, true);
        return 0;
    }
}

}  // namespace

int32_t TDM::GetYukouSiwakeCount() {
    return CountRows(ctx_, IBTransactionDAT, "SELECT COUNT(*) AS RECCNT FROM SIWAKE WHERE DELFLG=0", "TDM.GetYukouSiwakeCount");
}

int32_t TDM::GetSiwakeCount() {
    return CountRows(ctx_, IBTransactionDAT, "SELECT COUNT(*) AS RECCNT FROM SIWAKE", "TDM.GetSiwakeCount");
}

void TDM::StartSiwakeCount() {
    if (!IBDatabaseDAT.Connected()) return;
    // The task gets its own copy of the database name and parameters so it can count apart from
    // this module. Without a connection no task is started, and GetSiwakeCounts then counts in the
    // foreground.
    siwakeCount_ = std::make_unique<TSiwakeCountTask>(IBDatabaseDAT.DatabaseName(), IBDatabaseDAT.Params());
}

TSiwakeCounts TDM::GetSiwakeCounts() {
    // The background result is used only if it was started for the database now open and Wait
    // yields a value; otherwise the counts are taken here, in the foreground.
    if (siwakeCount_ && siwakeCount_->DatabaseName() == IBDatabaseDAT.DatabaseName())
        if (const std::optional<TSiwakeCounts> counts = siwakeCount_->Wait()) return *counts;
    try {
        TTransactionScope scope(IBTransactionDAT);
        const TSiwakeCounts counts = CountSiwake(IBTransactionDAT);
        scope.Commit();
        return counts;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.GetSiwakeCount", {}, true);
        // A failure is reported and gives default-constructed counts.
        return {};
    }
}

int32_t TDM::GetUpDelSiwakeCount() {
    return CountRows(ctx_, IBTransactionDAT, "SELECT COUNT(*) AS RECCNT FROM SIWAKE WHERE UPDFLG<>0 OR DELFLG<>0",
                     "TDM.GetUpDelSiwakeCount");
}

bool TDM::fnExistence_Table(TFbDatabase& database, const std::string& table) {
    // Runs in the database's default transaction, joining it if it is open. Names are upper-cased
    // because unquoted identifiers are stored in upper case in the system tables.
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

namespace {

void FillTarget(TValidationTarget& target, const TConnectionSettings& cs, int protocol, const std::string& host,
                const std::string& databaseFile) {
    // Protocol 0 means TCP to the given host; any other value means a local attachment with no
    // host.
    target.protocol = protocol == 0 ? TFbService::Protocol::TCP : TFbService::Protocol::Local;
    target.host = protocol == 0 ? host : std::string();
    target.databaseFile = databaseFile;
    target.user = cs.DbUser;
    target.password = cs.DbPassword;
}

}  // namespace

TRebuildOutcome TDM::RebuildDatabase(int protocol, const std::string& host, TRebuildJob job, const TRebuildControl& control) {
    const TConnectionSettings& cs = ctx_.Connection;
    // Same protocol mapping as FillTarget. The system database name is passed only for TCP.
    job.protocol = protocol == 0 ? TFbService::Protocol::TCP : TFbService::Protocol::Local;
    job.host = protocol == 0 ? host : std::string();
    job.user = cs.DbUser;
    job.password = cs.DbPassword;
    if (protocol == 0) job.systemDatabase = MakeDatabaseName(host, cs.SysDir, SystemDatabaseFileName());
    TRebuildOutcome outcome = RebuildDatabaseApart(ValidationHelperPath(), job, control);
    // The job is this method's own copy, so wiping its password after the helper has run touches
    // no caller's data.
    WipeText(job.password);
    return outcome;
}

bool TDM::ValidateDatabase(int protocol, const std::string& host, const std::string& databaseFile) {
    // A file that could not be looked at (NotSeen) counts as not damaged here.
    return Validate(protocol, host, databaseFile) != TValidation::Damaged;
}

TDM::TValidation TDM::Validate(int protocol, const std::string& host, const std::string& databaseFile) {
    // The company attachment is dropped for the validation and reconnected afterwards. A failed
    // reconnect is reported but does not change the result.
    const bool wasConnected = IBDatabaseDAT.Connected();
    if (wasConnected) DisconnectQuietly(IBDatabaseDAT);
    // Starts as Damaged, so any failure that is not handled as NotSeen below keeps that verdict.
    TValidation seen = TValidation::Damaged;
    try {
        TValidationTarget target;
        FillTarget(target, ctx_.Connection, protocol, host, databaseFile);
        // The engine's validation can crash on the very files it is asked about; in a process of
        // its own that crash is one more sign of damage instead of the end of this program.
        std::vector<std::string> lines = ValidateDatabaseApart(ValidationHelperPath(), target);
        // Sound only when every output line is blank; no output at all also counts as sound.
        const bool sound = std::all_of(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.find_first_not_of(" \t\r\n") == std::string::npos; });
        seen = sound ? TValidation::Sound : TValidation::Damaged;
    } catch (const EFbError& e) {
        // The validation never read a file it was not allowed to open, nor one that another
        // process's engine holds (this program's own, through another attachment): the helper's
        // engine is refused that with an I/O error on its lock.
        const bool notSeen = e.ErrorCode() == kFbErrBadParameters || e.ErrorCode() == kFbErrIo || e.ErrorCode() == kFbErrNoPermission;
        seen = notSeen ? TValidation::NotSeen : TValidation::Damaged;
    } catch (const EValidationNotRun& e) {
        // Not looked at is not damaged: a data set must never be marked for what was not seen.
        ShowErrorDetail(ctx_, kMsgValidationNotRun, e.what(), MsgKind::Error);
        seen = TValidation::NotSeen;
    } catch (const std::exception&) {
        // Any other failure of the helper is taken as a sign of damage.
        seen = TValidation::Damaged;
    }
    if (wasConnected) {
        try {
            IBDatabaseDAT.Connect();
        } catch (const std::exception& e) {
            ReportDbError(ctx_, e, "TDM.ValidateDatabase", {}, true);
        }
    }
    return seen;
}

// Finds the first element equal, ignoring ASCII case, to DATA or CB_DATA and takes the next two
// elements as the record and child record texts. Example: "D:\Acc\Data\12\3" gives "12" and "3",
// and "Data/12" gives "12" and "". With no such element, both stay empty.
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
    // A blank path leaves both numbers at 0.
    if (dataPath.find_first_not_of(" \t") == std::string::npos) return;
    const TConnectionSettings& cs = ctx_.Connection;
    // In place mode 0 the numbers are read from the folder names; a part that is not a number
    // gives 0.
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
        const TDataListPlace place = SessionDataListPlace(ctx_);
        // Otherwise the record is looked up in the place's table by group and upper-cased path. If
        // several rows match, the last one read wins. childRec stays 0 on this branch.
        q.AddSQL("SELECT REC FROM " + place.Table());
        q.AddSQL("WHERE (GROUPID=:GROUPID) AND (UPPER(PASNAME)=:PASNAME)");
        // The condition text begins with AND, so it is added after the WHERE clause.
        if (place.Extended()) q.AddSQL(place.Condition());
        q.ParamByName("GROUPID").SetInteger(cs.GroupId);
        q.ParamByName("PASNAME").SetString(UpperAscii(dataPath));
        place.Bind(q);
        for (q.Open(); !q.Eof(); q.Next()) listRec = q.FieldByName("REC").AsInteger();
        q.Close();
        scope.Commit();
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.FindDataListRec", {}, true);
    }
}

// Opens a probe attachment of its own and counts the other non-system attachments it can see. An
// I/O error means nobody is attached, a shutdown counts as attached, and any other connect error
// goes to the caller.
bool TDM::AttachedOnServer(const std::string& host, const std::string& file) {
    // Every desk attaches as the same login, and a login sees its own attachments in the
    // database's monitoring tables without any role: an attachment of our own tells whether
    // another is there. The server's list of all its attachments would need the login to be the
    // server's administrator.
    TFbDatabase probe("AttachmentProbe");
    probe.SetSQLDialect(3);
    probe.SetDatabaseName(host + ":" + file);
    probe.Params() = LoginParams(ctx_.Connection);
    try {
        probe.Connect();
    } catch (const EFbError& e) {
        // A file that is not there has nobody attached; a database shut down is being rebuilt.
        if (e.ErrorCode() == kFbErrIo) return false;
        if (e.ErrorCode() == kFbErrShutdown) return true;
        throw;
    }
    std::optional<int64_t> others;
    try {
        others = SelectInteger(probe, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                      "AND MON$SYSTEM_FLAG = 0");
    } catch (...) {
        // The probe is closed before the error is rethrown, so a failed count leaves no extra
        // attachment behind.
        DisconnectQuietly(probe);
        throw;
    }
    DisconnectQuietly(probe);
    // A count that comes back empty is taken as 0.
    return others.value_or(0) > 0;
}

std::set<std::string> TDM::AttachedDatabaseFiles(const std::string& hostArg, const std::vector<std::string>& candidates) {
    const TConnectionSettings& cs = ctx_.Connection;
    const std::string host = hostArg.empty() ? cs.ServerName : hostArg;
    std::set<std::string> files;
    try {
        // On this computer, the service manager lists every attached database. On a server, each
        // candidate is probed in turn, because only the same login's attachments are visible
        // there.
        if (OpensOnThisComputer(host)) {
            IBServerProperties1.Detach();
            IBServerProperties1.SetProtocol(TFbService::Protocol::Local);
            IBServerProperties1.SetServerName({});
            IBServerProperties1.Params() = ServiceParams(cs);
            for (const std::string& name : IBServerProperties1.AttachedDatabases()) files.insert(LowerAscii(name));
            IBServerProperties1.Detach();
        } else {
            for (const std::string& file : candidates)
                if (AttachedOnServer(host, file)) files.insert(LowerAscii(file));
        }
    } catch (const std::exception& e) {
        IBServerProperties1.Detach();
        // Any failure empties the set, so the caller gets no names rather than a partial list.
        files.clear();
        ReportDbError(ctx_, e, "TDM.AccDatInConnection", kMsgInConnection, true);
    }
    return files;
}

bool TDM::AccDatInConnection(int databaseKind, const std::string& hostArg, bool keepOwnConnection, const std::string& folder) {
    const TConnectionSettings& cs = ctx_.Connection;
    const std::string host = hostArg.empty() ? cs.ServerName : hostArg;
    // A blank folder is never reported as in use.
    if (folder.find_first_not_of(" \t") == std::string::npos) return false;
    const bool local = OpensOnThisComputer(host);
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
    // Kind 0 checks the system database; any other value checks the company database.
    TFbDatabase& own = databaseKind == 0 ? IBDatabaseDEF : IBDatabaseDAT;
    const std::string file = IncludeTrailingBackslash(NormalisePath(folder)) +
                             (databaseKind == 0 ? SystemDatabaseFileName() : CompanyDatabaseFileName());
    bool reopen = false;
    bool attached = false;
    try {
        // Unless the caller keeps it, this module's own attachment is dropped so it is not counted
        // as another user; it is reconnected below.
        if (!keepOwnConnection && own.Connected()) {
            DisconnectQuietly(own);
            reopen = true;
        }
        if (local) {
            const std::string target = shortened(file);
            IBServerProperties1.Detach();
            IBServerProperties1.SetProtocol(TFbService::Protocol::Local);
            IBServerProperties1.SetServerName({});
            IBServerProperties1.Params() = ServiceParams(ctx_.Connection);
            for (const std::string& name : IBServerProperties1.AttachedDatabases()) {
                if (shortened(name) == target) {
                    attached = true;
                    break;
                }
            }
            IBServerProperties1.Detach();
        } else {
            // The server opens the file by the name it is given, so no short names are needed to
            // tell it apart from the others.
            attached = AttachedOnServer(host, file);
        }
    } catch (const std::exception& e) {
        IBServerProperties1.Detach();
        ReportDbError(ctx_, e, "TDM.AccDatInConnection", kMsgInConnection, true);
        // A failed check is reported and answers not attached.
        attached = false;
    }
    if (reopen) {
        try {
            own.Connect();
        } catch (const std::exception& e) {
            ReportDbError(ctx_, e, "TDM.AccDatInConnection", kMsgInConnection, true);
        }
    }
    return attached;
}

bool TDM::AccDatHeldLocally(const std::string& folder) {
    const std::string name = IncludeTrailingBackslash(NormalisePath(folder)) + CompanyDatabaseFileName();
    // The module's own open attachment under exactly this name counts as held.
    if (IBDatabaseDAT.Connected() && IBDatabaseDAT.DatabaseName() == name) return true;
    TFbDatabase probe("AccDatProbe");
    probe.SetSQLDialect(3);
    probe.SetDatabaseName(name);
    probe.Params() = LoginParams(ctx_.Connection);
    try {
        probe.Connect();
    } catch (const std::exception&) {
        // A probe that cannot connect, for whatever reason, is taken to mean something else holds
        // the file; only a probe that connects answers false.
        return true;
    }
    DisconnectQuietly(probe);
    return false;
}

// --- statement factories -------------------------------------------------------------------------

std::unique_ptr<TFbQuery> TDM::CreateStatement(const std::string& databaseName, bool snapshot) {
    try {
        // The name "ACCDEF" selects the system transaction. Any other name selects the company's
        // snapshot transaction or its default one. Any failure returns nullptr, which callers must
        // check for.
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

// --- deferred work -------------------------------------------------------------------------------

void TDM::StartSyoriDeferred(const std::string& name, int mode, const std::string& params) {
    // Stores the request and arms the timer. A second request before the tick overwrites the
    // first, so only the last one runs.
    SyoriClassName = name;
    SyoriMode = mode;
    SyoriParams = params;
    TimerSyoriKidou.Enabled = true;
}

void TDM::OnTimerSyoriKidou() {
    // The timer is disabled first so that each tick starts at most one process. The fields are
    // copied and cleared before the call, so StartProcess may defer another start; without a
    // StartProcess handler the request is dropped.
    TimerSyoriKidou.Enabled = false;
    const std::string name = SyoriClassName, params = SyoriParams;
    const int mode = SyoriMode;
    SyoriClassName.clear();
    SyoriMode = 0;
    SyoriParams.clear();
    if (ctx_.Frame.StartProcess) ctx_.Frame.StartProcess(name, mode, params);
}

void TDM::OnTimerFormClose() {
    TimerFormClose.Enabled = false;
    // Tag holds the caller window's handle, and 0 means there is nothing to close. It is cleared
    // before posting, so a later tick cannot close the same window again.
    if (TimerFormClose.Tag != 0) {
        const auto window = static_cast<uint32_t>(TimerFormClose.Tag);
        TimerFormClose.Tag = 0;
        PostCallerMessage(window, kWmClose, 0, 0);
    }
}

}  // namespace rendo
