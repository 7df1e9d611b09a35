/*
 * Rebuilds a company database by a backup and a restore carried out by dm.RebuildDatabase, and
 * turns the result into the text shown to the operator. Before anything changes, TFileLook checks
 * the database file in order: existence, reading, owner keeping, disk room. This is done either
 * locally within the data folder or through the database server. TReleasedCompany drops the
 * program's own attachment for the duration of the rebuild and restores it when its scope ends. On
 * success, a data set that was free, damaged or without information is marked free, in the data
 * list too.
 */
#include "DataRebuild.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "AppInfo.h"
#include "ConfinedFiles.h"
#include "DataCheck.h"
#include "DataModule.h"
#include "Folders.h"
#include "TDataInfomation.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

const char* const kUnchanged = "\r元のデータは変更されていません。";
const char* const kInUse = "このデータは他で使用されているため、再構築できません。\rデータを使用している処理を終了してから、もう一度実行して下さい。";
const char* const kFailed = "データの再構築に失敗しました。";
const char* const kMissing = "データベースファイルが見つからないため、再構築できません。";
const char* const kUnreadable = "データベースファイルを読み込めないため、再構築できません。";
const char* const kBadHeader = "データベースファイルの先頭（ヘッダー）が壊れているため、再構築できません。\rバックアップから復元して下さい。";
const char* const kOwner = "データベースファイルの所有者とグループを新しいファイルに引き継げないため、再構築できません。\rファイルの所有者、または管理者が実行して下さい。";
const char* const kNoRoom = "ディスクの空き容量が足りないため、再構築できません。\r再構築には、データベースファイルの約2倍の空き容量が必要です。";
const char* const kStopped = "データの再構築を中止しました。";
const char* const kTimeLimit = "データベースサーバーが制限時間内に応答しなかったため、データの再構築を中止しました。";
const char* const kNotSound = "再構築したデータの検証で問題が見つかったため、再構築したデータは使用しませんでした。";
const char* const kLeftShut = "\rただし、データベースは他の接続を受け付けない状態のままです。サーバーが応答するようになってから、もう一度再構築を実行して下さい。";

// Local time as year, month, day, a hyphen, then hour, minute and second: fifteen characters, well
// within the buffer.
std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

//! The rebuild's look at the data set's files before anything is done: on this computer directly,
//! through a server by the server, with the same operations.
class TFileLook {
public:
    // The local check is confined to the data folder, given both as root and as data set folder.
    TFileLook(TDM& dm, bool viaServer, const std::string& folder) : dm_(dm), viaServer_(viaServer) {
        local_.roots = {folder};
        local_.dataSets = {folder};
    }
    int Run(const std::string& operation, const std::string& path) {
        // Both ways answer with the same numbers, which RebuildDataSet reads as 1 for yes and a
        // negative value for a failed check.
        return viaServer_ ? dm_.ServerFileOperation(operation, path) : ConfinedFileOperation(operation, path, {}, local_);
    }

private:
    TDM& dm_;
    bool viaServer_;
    TFileConfinement local_;
};

//! The program's own attachment to the company database lets go of it for the rebuild and takes it
//! again afterwards.
class TReleasedCompany {
public:
    TReleasedCompany(TFbDatabase& db, const std::string& file) : db_(db) {
        // Only an attachment to this very file is released; an attachment to another data set is
        // left alone.
        if (db_.Connected() && db_.DatabaseName() == file) {
            try {
                db_.Disconnect();
            } catch (const std::exception&) {
                // A disconnect that throws is forced closed, so the file is free for the rebuild
                // either way.
                db_.ForceClose();
            }
            // Only what this object released is taken again in the destructor.
            reconnect_ = true;
        }
    }
    ~TReleasedCompany() {
        if (!reconnect_) return;
        try {
            db_.Connect();
        } catch (const std::exception&) {
            // The next use of the data set reports it; the rebuild itself is over.
        }
    }
    // Not copyable, so the release is undone exactly once.
    TReleasedCompany(const TReleasedCompany&) = delete;
    TReleasedCompany& operator=(const TReleasedCompany&) = delete;

private:
    TFbDatabase& db_;
    bool reconnect_ = false;
};

std::string StepText(const std::string& step) {
    if (step == "shutdown") return "データの再構築中…（使用状況の確認）";
    if (step == "backup") return "データの再構築中…（バックアップ）";
    if (step == "restore") return "データの再構築中…（復元）";
    if (step == "validate") return "データの再構築中…（検証）";
    if (step == "replace") return "データの再構築中…（置き換え）";
    // A step name not listed gives the general text, so a new step still shows progress.
    return "データの再構築中…";
}

std::string InUseMessage(TSessionContext& ctx, const std::string& host, const std::string& dataPath) {
    std::string message = kInUse;
    TDataInfomationRec rec;
    TDataInfomation(ctx).ReadIniFile(host, dataPath, rec);
    // The operator is named only when the information says in use and has a name to show.
    if (rec.Status == dsInUse && !rec.OpName.empty()) message += "\r【オペレータ名】" + rec.OpName;
    return message;
}

}  // namespace

TRebuildResult RebuildDataSet(TSessionContext& ctx, const std::string& dataPath, const TRebuildFollow& follow) {
    TDM& dm = ctx.DM();
    const std::string host = ctx.Connection.ServerName;
    const bool viaServer = DataReachedThroughServer(ctx, host);
    const std::string folder = ExcludeTrailingBackslash(NormalisePath(dataPath));
    const std::string name = CompanyDatabaseFileName();
    const std::string stem = fs::path(name).stem().string();
    const std::string extension = fs::path(name).extension().string();
    const std::string database = folder + "/" + name;
    TRebuildResult result;
    TFileLook look(dm, viaServer, folder);
    // Every early refusal ends with the database path on a line of its own.
    auto refuse = [&](const std::string& message) {
        result.Message = message + "\r" + database;
        return result;
    };

    const int exists = look.Run("FEXIST", database);
    // A check that failed leaves it open whether the file exists, so the text says nothing was
    // changed instead of saying the file is missing.
    if (exists < 0) return refuse(std::string(kFailed) + kUnchanged);
    if (exists != 1) return refuse(kMissing);
    if (look.Run("FREAD", database) != 1) return refuse(kUnreadable);
    if (look.Run("FKEEP", database) != 1) return refuse(kOwner);
    if (look.Run("FROOM", database) != 1) return refuse(kNoRoom);

    // What the operator may look for later carries the time; a name that is taken is never
    // replaced, the helper takes the next one.
    const std::string stamp = TimeStamp();
    TRebuildJob job;
    job.databaseFile = database;
    job.asideFile = folder + "/" + stem + "_before_rebuild_" + stamp + extension;
    // The random suffix keeps two rebuilds started in the same second from sharing a work folder.
    job.workFolder = folder + "/" + stem + ".rebuild-" + stamp + "-" + UnguessableText(10);

    TRebuildControl control;
    control.stopRequested = follow.stopRequested;
    control.onStep = [&](const std::string& step) {
        if (follow.onStep) follow.onStep(StepText(step));
    };
    // A server that says nothing for as long as a connection and a reply may take has stopped answering.
    control.silenceSeconds = viaServer ? std::max(0, ctx.Connection.ConnectTimeout) + std::max(0, ctx.Connection.ReplyTimeout) : 0;

    TRebuildOutcome outcome;
    {
        // The block ends before the outcome is read, so the attachment is restored before the data
        // information is read below.
        TReleasedCompany released(dm.IBDatabaseDAT, dm.MakeDatabaseName(host, folder, name));
        outcome = dm.RebuildDatabase(viaServer ? 0 : 3, host, job, control);
    }
    if (!outcome.replaced) {
        // Only a stop, a failed validation and the default case get this tail; the in-use,
        // unreadable and damaged header refusals do not.
        const std::string tail = std::string(kUnchanged) + (outcome.leftShut ? kLeftShut : "");
        switch (outcome.refusal) {
        case TRebuildRefusal::InUse: result.Message = InUseMessage(ctx, host, dataPath); break;
        case TRebuildRefusal::Unreadable: result.Message = std::string(kUnreadable) + "\r" + database; break;
        case TRebuildRefusal::DamagedHeader: result.Message = std::string(kBadHeader) + "\r" + database; break;
        case TRebuildRefusal::Cancelled: result.Message = kStopped + tail; break;
        case TRebuildRefusal::NotSound: result.Message = kNotSound + tail; break;
        default:
            result.Message = (outcome.timedOut ? kTimeLimit : kFailed) + tail;
            if (!outcome.detail.empty()) result.Message += "\r" + outcome.detail;
            break;
        }
        return result;
    }

    result.Done = true;
    result.CopyAside = outcome.asideFile;
    TDataInfomation info(ctx);
    TDataInfomationRec rec;
    info.ReadIniFile(host, dataPath, rec);
    // Any other state belongs to whoever set it, so it is left as is.
    if (rec.Status == dsNoInfo || rec.Status == dsFree || rec.Status == dsDamaged) {
        info.SetStatus(dataPath, dsFree);
        try {
            MarkDataListRow(ctx, dataPath, 0);
        } catch (const std::exception&) {
            // The books are rebuilt; a data list that cannot be written now shows the old mark
            // until the next refresh.
        }
    }
    result.Message = "データの再構築が完了しました。\r再構築前のデータは次のファイルに保存されています。\r" + outcome.asideFile;
    return result;
}

}  // namespace rendo
