#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbService.h"
#include "FbTransaction.h"
#include "FbValidationProcess.h"
#include "RegValue.h"
#include "SessionContext.h"
#include "SiwakeCount.h"

namespace rendo {

//! The operator's display settings (a row of SYSDEF) and the switches packed into it.
struct TSysDefRec {
    int32_t OPCODE = 0;
    int32_t SankakuPlus = 1;
    int32_t KingakuPlus = 0;
    int32_t ColHeaderColor = 0, ColHeaderGradColor1 = 0, ColHeaderGradColor2 = 0;
    int32_t ClientColor = 0, ClientColor1 = 0, ClientColor2 = 0;
    int32_t TotalColor = 0, ActiveColor = 0, NetColor1 = 0, NetColor2 = 0;
    int32_t PLineColor1 = 0, PLineColor2 = 0;
    int32_t DICSWITCH = 0, DicTekAuto = 0, DicTorAuto = 0;
    std::string FontName;
    int32_t FontSize = 0;
    std::string DataDir;
    int32_t Reserve1 = 0, Reserve3 = 0, Reserve5 = 0;
    //! Bits of Reserve2 and Reserve4: element n-1 is switch n.
    std::array<int, 2> Reserve2Switches{};
    std::array<int, 24> Reserve4Switches{};
};

//! One row of SYSTEMINI.
struct TSystemIniRec {
    int32_t REC = 0;
    int32_t RESERVE1 = 0, RESERVE2 = 0, RESERVE3 = 0, RESERVE4 = 0, RESERVE5 = 0;
    std::string SYSTEXT;
};

//! A timer of the module that defers work to the event loop. Until a window's event loop drives
//! it, whoever owns the loop calls Fire() when the interval has passed.
struct TDeferredTimer {
    bool Enabled = false;
    int Interval = 100;  // milliseconds
    intptr_t Tag = 0;
    std::function<void()> OnTimer;
    void Fire() {
        if (Enabled && OnTimer) OnTimer();
    }
};

//! The data module of a session: sole owner of the connections to the system database and to the
//! company database of the selected data set. Operations report their database failures themselves
//! (ReportDbError) and return a failure value; they read the connection settings and the selected
//! data of the session's context, which reaches the module as ctx.DM() while it lives.
class TDM {
public:
    explicit TDM(TSessionContext& ctx);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    TSessionContext& Context() const { return ctx_; }

    // Components (named as the rest of the program addresses them). Statements are made where they
    // run, on the transaction they belong to.
    TFbDatabase IBDatabaseDEF{"IBDatabaseDEF"};
    TFbTransaction IBTransactionDEF{IBDatabaseDEF, {"read_committed", "rec_version", "nowait"}, "IBTransactionDEF"};
    TFbDatabase IBDatabaseDAT{"IBDatabaseDAT"};
    TFbTransaction IBTransactionDAT{IBDatabaseDAT, {"read_committed", "rec_version", "nowait"}, "IBTransactionDAT"};
    TFbTransaction IBTransactionDATSS{IBDatabaseDAT, {"concurrency", "nowait"}, "IBTransactionDATSS"};
    TFbService IBServerProperties1{"IBServerProperties1"};
    TDeferredTimer TimerFormClose;
    TDeferredTimer TimerSyoriKidou;

    // Fields of the deferred start.
    std::string SyoriClassName;
    int SyoriMode = 0;
    std::string SyoriParams;

    // Settings loaded at start-up (fnGetSysDef) and by the logon.
    TSysDefRec SysDef;
    int32_t StandAloneSwitch = 0;   // RESERVE1 of SYSTEMINI record 20: every operator may use every data set
    int32_t JobLevel = 0;           // JOBLEVEL returned by the logon; 9 = full rights
    int32_t DataCheckSwitch = 1;    // "データ破損チェック区": a failed connection runs the data check
    int32_t TegataSousaiKubun = 0;  // "決算書手形相殺区分"

    // Connections.
    bool fnAccDefConnected(const std::string& host = {}, bool report = true);
    //! Connects the company database of `dataPath` (default: the selected one). Marking the data set
    //! in use is the data selection's business, done by whoever opens it for work. After a failure,
    //! ConnectFoundDamage tells whether the error was about the file's contents: the caller then runs
    //! the data check.
    bool fnAccDatConnected(const std::string& host = {}, const std::string& dataPath = {});
    bool ConnectFoundDamage() const { return connectFoundDamage_; }
    //! Pages of the engine's cache for the system and company databases that this process opens on
    //! this computer from now on (0: the engine's configured size), so that a one-shot run holds only
    //! the memory its work needs. A server's cache is shared with its other users and stays its own.
    struct TCachePages {
        int system = 0;
        int company = 0;
    };
    static void SetCachePages(const TCachePages& pages);
    //! Disconnects the company database; the data path is kept for callers that name the data set.
    int AccDatDisconnect(const std::string& dataPath = {});
    //! "host:folder/file", or "folder/file" for a local attachment (stand-alone, or host "127.0.0.1").
    std::string MakeDatabaseName(const std::string& host, const std::string& folder, const std::string& file) const;
    //! Whether a database of `host` is opened by this process's own engine (no server between).
    bool OpensOnThisComputer(const std::string& host) const;

    // Start-up settings.
    bool fnGetSysDef();
    //! The operator's settings and rights as `logon`, the module that logged on, loaded them.
    void TakeOperatorSettings(const TDM& logon);
    bool fnPutSysDef();
    void DeleteLogonInfo();
    void LoadGengo();

    // The open company data set.
    bool fnGetAccInfo();
    bool IsDataPermitted();
    std::string fnGetDataBaseVer();
    std::string GetDataTypeName(int dataType) const;
    std::string GetCodeTypeName(int dataType, int codeType, bool withDataType) const;
    bool IsMedicalMode() const;
    //! PLUSNAME (or another caption column) of the ACCTOTALNAME row of a total group.
    std::string fnGetAccTotalName(const std::string& column, const std::string& kgroup);
    int32_t GetYukouSiwakeCount();
    int32_t GetSiwakeCount();
    //! Starts taking the journal counts of the open company database on an attachment of their
    //! own, beside the work that follows; GetSiwakeCounts waits for them. Releasing the database
    //! (AccDatDisconnect) forgets them.
    void StartSiwakeCount();
    //! The journal counts of the open company database: those started for it, else counted here
    //! in one pass. A failure is reported ("TDM.GetSiwakeCount") and counts 0.
    TSiwakeCounts GetSiwakeCounts();
    int32_t GetUpDelSiwakeCount();
    bool fnExistence_Table(TFbDatabase& database, const std::string& table);
    bool fnExistence_Field(TFbDatabase& database, const std::string& table, const std::string& field);

    // Checks and lookups.
    //! protocol 0: TCP with `host` as server; 3: local. Runs in the helper program beside this one;
    //! a crash there counts as damage, a helper that cannot run is reported and counts as sound.
    bool ValidateDatabase(int protocol, const std::string& host, const std::string& databaseFile);
    enum class TValidation { Sound, Damaged, NotSeen };
    //! The validation with what it saw: a file not looked at (no helper, no access, held by
    //! another engine) is `NotSeen`, which marks nothing damaged but proves nothing sound either.
    TValidation Validate(int protocol, const std::string& host, const std::string& databaseFile);
    //! Rebuilds the company database of `job` (its files; the rest is filled here) in the
    //! validation's helper program (protocol 0: on the server `host`, with its paths, its files
    //! reached through the system database). The outcome says how it ended.
    TRebuildOutcome RebuildDatabase(int protocol, const std::string& host, TRebuildJob job, const TRebuildControl& control);
    void FindDataListRec(const std::string& dataPath, int& listRec, int& childRec);
    //! The row numbers a stand-alone data path carries after its "DATA" (or "CB_DATA") element.
    static void SplitDataPath(const std::string& dataPath, std::string& recText, std::string& childRecText);
    bool AccDatInConnection(int databaseKind, const std::string& host, bool keepOwnConnection, const std::string& folder);
    //! Which of the database files `candidates` somebody has attached now, lower-cased, the data
    //! module's own attachments among them: one look for the state of many data sets (on this
    //! computer every file the engine has attached). Empty after a failure, which has been
    //! reported.
    std::set<std::string> AttachedDatabaseFiles(const std::string& host, const std::vector<std::string>& candidates);
    //! Whether anybody holds the company database of `folder` on this computer, this program's own
    //! connection included. The embedded engine opens a database file for one process only, so a
    //! file that a fresh attachment reaches is held by nobody else; a refused attachment counts as
    //! held, since it cannot tell otherwise.
    bool AccDatHeldLocally(const std::string& folder);

    // Statement factories: nothing (and no error) when the object cannot be made.
    std::unique_ptr<TFbQuery> CreateAccQuery(const std::string& databaseName, bool snapshot = false);
    std::unique_ptr<TFbQuery> CreateAccSql(const std::string& databaseName, bool snapshot = false);

    // System registry.
    TRegValue funcGetSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const std::string& def);
    TRegValue funcGetSysReg(const std::string& code, const std::string& typeWord, const std::string& def);
    //! Updates an existing row; `createMissing` inserts a row that is not there.
    bool funcPutSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const TRegValue& value,
                       bool createMissing = false);
    bool GetSysIni(int32_t rec, TSystemIniRec& out);
    bool SetSysIni(const TSystemIniRec& rec);

    // Server-side files (client/server mode).
    //! "FEXIST", "FCOPY", "FDEL", "DEXIST", "MKDIR", "RMDIR" → 1 done or true, 0 not, −1 failure.
    int ServerFileOperation(const std::string& operation, const std::string& path1, const std::string& path2 = {});
    std::string ServerLongToShortFileName(const std::string& longName);
    //! Whether the database `file` on the server `host` has an attachment besides the one this
    //! asks with. Throws when the server cannot tell.
    bool AttachedOnServer(const std::string& host, const std::string& file);

    //! Arms the deferred start of a processing screen.
    void StartSyoriDeferred(const std::string& name, int mode, const std::string& params);

    // Work without reporting (the reporting operations wrap them); they throw.
    TRegValue ReadSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const std::string& def);
    void WriteSysReg(const std::string& code, const std::string& typeWord, int32_t opCode, const TRegValue& value,
                     bool createMissing);
    void LoadAccInfo();

private:
    void AddCachePages(TFbDatabase& database, int pages, const std::string& host) const;
    TSessionContext& ctx_;
    bool connectFoundDamage_ = false;
    void InsertNewOperator();
    void OnTimerSyoriKidou();
    void OnTimerFormClose();
    std::unique_ptr<TFbQuery> CreateStatement(const std::string& databaseName, bool snapshot);

    std::unique_ptr<TSiwakeCountTask> siwakeCount_;
};

//! While it lives, the data module's company attachment is free to reach another data set: the data
//! set that was open (if any) is kept attached beside it, and is the module's attachment again when
//! the scope ends, whatever the work in between connected. The selection's information and refresh
//! of one data set use it, so that a data set open for work is never let go on the way.
class TCompanyAside {
public:
    explicit TCompanyAside(TDM& dm);
    ~TCompanyAside();
    TCompanyAside(const TCompanyAside&) = delete;
    TCompanyAside& operator=(const TCompanyAside&) = delete;

private:
    TDM& dm_;
    TFbDatabase kept_{"IBDatabaseDAT(kept)"};
    bool keeping_ = false;
};

//! A transaction used by one operation: started here when it was not active, committed only when
//! started here, rolled back on every other way out when started here.
class TTransactionScope {
public:
    explicit TTransactionScope(TFbTransaction& t);
    ~TTransactionScope();
    TTransactionScope(const TTransactionScope&) = delete;
    TTransactionScope& operator=(const TTransactionScope&) = delete;
    bool StartedHere() const { return startedHere_; }
    void Commit();
    //! After a failure: roll back a writer's work or commit a reader's, when started here; never throws.
    void EndAfterFailure(bool writer) noexcept;

private:
    TFbTransaction& t_;
    bool startedHere_;
};

}  // namespace rendo
