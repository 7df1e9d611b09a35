#include "FbRebuild.h"

#include <algorithm>
#include <memory>

#include "ConfinedFiles.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbServerFiles.h"
#include "FbTransaction.h"

namespace rendo {
namespace {

constexpr int64_t kFbErrShutdownFailed = 335544557;  // database shutdown unsuccessful: someone is attached
constexpr int64_t kFbErrLockTimeout = 335544510;
constexpr int64_t kFbErrInUse = 335544453;           // object in use
constexpr int64_t kFbErrNotADatabase = 335544323;    // not a valid database: the header is not one
constexpr int64_t kFbErrShutdownMode = 335544835;    // the database is in that shutdown mode already

std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

//! The rebuild's files: on this computer directly, through a server by the system database's
//! procedure, which runs the same operations there.
class TJobFiles {
public:
    explicit TJobFiles(const TRebuildJob& job) : job_(job) {
        if (job.systemDatabase.empty()) {
            const std::string folder = FolderOf(job.databaseFile);
            local_.roots = {folder};
            local_.dataSets = {folder};
            return;
        }
        system_ = std::make_unique<TFbDatabase>("RebuildFiles");
        system_->SetDatabaseName(job.systemDatabase);
        system_->Params() = {"user_name=" + job.user, "password=" + job.password, "lc_ctype=SJIS_0208"};
        system_->Connect();
    }
    int Run(const std::string& operation, const std::string& path1, const std::string& path2 = {}) {
        if (!system_) return ConfinedFileOperation(operation, path1, path2, local_);
        TFbTransaction tr(*system_, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        const int result = ServerFileOperation(tr, operation, path1, path2);
        tr.Commit();
        return result;
    }
    //! Removes what the work folder holds of ours, and the folder.
    void RemoveWork() {
        Run("FDEL", BackupFile(job_));
        Run("FDEL", FreshFile(job_));
        Run("RMDIR", job_.workFolder);
    }
    static std::string BackupFile(const TRebuildJob& job) { return job.workFolder + "/rwacc.fbk"; }
    static std::string FreshFile(const TRebuildJob& job) { return job.workFolder + "/rwacc.fdb"; }

private:
    const TRebuildJob& job_;
    TFileConfinement local_;
    std::unique_ptr<TFbDatabase> system_;
};

void PrepareService(TFbService& service, const TRebuildJob& job) {
    service.SetProtocol(job.protocol);
    service.SetServerName(job.protocol == TFbService::Protocol::TCP ? job.host : std::string());
    service.Params() = {"user_name=" + job.user, "password=" + job.password};
}

TRebuildRefusal RefusalOfShutdown(const EFbError& e) {
    switch (e.ErrorCode()) {
    case kFbErrShutdownFailed:
    case kFbErrLockTimeout:
    case kFbErrInUse: return TRebuildRefusal::InUse;
    case kFbErrNotADatabase: return TRebuildRefusal::DamagedHeader;
    case kFbErrIo:
        // The engine on this computer opens a database for one process only: a file that another
        // program holds is refused with an error on its lock.
        return std::string(e.what()).find("lock") != std::string::npos ? TRebuildRefusal::InUse : TRebuildRefusal::Unreadable;
    case kFbErrNoPermission: return TRebuildRefusal::Unreadable;
    default: return TRebuildRefusal::Failed;
    }
}

}  // namespace

//! The one attachment a database shut for a single user lets in, held by the rebuild while it
//! does not need the database itself: whoever comes meanwhile, the office's desks with the same
//! login included, is refused. The engine numbers the attachments of a database one after the
//! other, so the number of the next one tells whether anybody got in between two of ours.
class TSingleSlot {
public:
    explicit TSingleSlot(const TRebuildJob& job) : db_("RebuildSlot") {
        db_.SetDatabaseName(job.protocol == TFbService::Protocol::TCP ? job.host + ":" + job.databaseFile : job.databaseFile);
        db_.Params() = {"user_name=" + job.user, "password=" + job.password};
    }
    //! Takes the slot and returns the number of the attachment. Throws EFbError when it is taken.
    int64_t Take() {
        db_.Connect();
        TFbTransaction tr(db_, {"read_committed", "rec_version", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        q.Open();
        const int64_t number = q.Field(0).AsInt64();
        q.Close();
        tr.Commit();
        return number;
    }
    void Free() noexcept {
        try {
            if (db_.Connected()) db_.Disconnect();
        } catch (const std::exception&) {
            db_.ForceClose();
        }
    }
    ~TSingleSlot() { Free(); }

private:
    TFbDatabase db_;
};

TRebuildRefusal RunRebuildJob(const TRebuildJob& job, const TRebuildNotice& notice, const volatile std::sig_atomic_t& stop,
                              std::string& detail) {
    TJobFiles files(job);
    TFbService service("IBRebuildService");
    PrepareService(service, job);
    service.OnLine = [&](const std::string& line) { notice('H', line); };

    notice('P', "shutdown");
    try {
        service.ShutdownSingle(job.databaseFile);
    } catch (const EFbError& e) {
        // Shut already: a rebuild that was stopped where nobody could open it again left it so.
        // It stays shut to others, and this rebuild opens it again whatever happens.
        if (e.ErrorCode() != kFbErrShutdownMode) {
            detail = e.what();
            return RefusalOfShutdown(e);
        }
    }
    notice('S', {});

    TSingleSlot slot(job);
    bool shutDown = true;
    bool workMade = false;
    std::string asideName;
    auto undo = [&](TRebuildRefusal why) {
        slot.Free();
        if (workMade) files.RemoveWork();
        if (shutDown) {
            service.BringOnline(job.databaseFile);
            shutDown = false;
            notice('O', {});
        }
        return why;
    };
    auto takeSlot = [&](int64_t& number) {
        try {
            number = slot.Take();
            return true;
        } catch (const EFbError& e) {
            detail = e.what();
            return false;
        }
    };
    try {
        // Each opening of the database numbers its own attachments besides the one asked for: two
        // takings of the slot in a row measure how many, so that the number after the backup says
        // whether anybody else came in once it had ended.
        int64_t first = 0, second = 0, after = 0;
        if (!takeSlot(first)) return undo(TRebuildRefusal::InUse);
        slot.Free();
        if (!takeSlot(second)) return undo(TRebuildRefusal::InUse);
        slot.Free();
        const int64_t perOpening = second - first;
        if (stop) return undo(TRebuildRefusal::Cancelled);
        if (files.Run("MKPRIVATE", job.workFolder) != 1) {
            detail = job.workFolder;
            return undo(TRebuildRefusal::Failed);
        }
        workMade = true;
        notice('P', "backup");
        service.BackupDatabase(job.databaseFile, TJobFiles::BackupFile(job));
        // The backup's opening comes between ours; any other means somebody was in the database
        // after the backup, and whatever they wrote would be lost with the old file.
        if (!takeSlot(after)) return undo(TRebuildRefusal::InUse);
        if (after != second + 2 * perOpening) return undo(TRebuildRefusal::InUse);
        if (stop) return undo(TRebuildRefusal::Cancelled);
        notice('P', "restore");
        service.RestoreDatabase(TJobFiles::BackupFile(job), TJobFiles::FreshFile(job));
        if (stop) return undo(TRebuildRefusal::Cancelled);
        notice('P', "validate");
        const std::vector<std::string> findings = service.ValidateDatabase(TJobFiles::FreshFile(job));
        const bool sound = std::all_of(findings.begin(), findings.end(), [](const std::string& l) {
            return l.find_first_not_of(" \t\r\n") == std::string::npos;
        });
        if (!sound) {
            detail = findings.front();
            return undo(TRebuildRefusal::NotSound);
        }
        if (stop) return undo(TRebuildRefusal::Cancelled);
        notice('P', "replace");
        // The old file keeps a name of its own before the new one takes the database's: at no
        // moment is there no database, and the old one is never lost. A name already taken (an
        // earlier rebuild in the same second, or anything planted there) is never replaced.
        std::string aside = job.asideFile;
        const size_t dot = aside.rfind('.');
        for (int n = 2; files.Run("FLINK", job.databaseFile, aside) != 1; ++n) {
            if (n > 20) {
                detail = job.asideFile;
                return undo(TRebuildRefusal::Failed);
            }
            aside = job.asideFile.substr(0, dot) + "-" + std::to_string(n) + job.asideFile.substr(dot);
        }
        notice('A', aside);
        asideName = aside;
        if (files.Run("FREPLACE", TJobFiles::FreshFile(job), job.databaseFile) != 1) {
            files.Run("FDEL", aside);
            detail = job.databaseFile;
            return undo(TRebuildRefusal::Failed);
        }
        shutDown = false;
        workMade = false;
        notice('D', {});
    } catch (const EFbError& e) {
        detail = e.what();
        try {
            undo(TRebuildRefusal::Failed);
        } catch (const EFbError&) {
            // The caller sees that the database was shut and not opened again, and tries once more.
        }
        throw;
    }
    // The books are the new file now; what follows only tidies up.
    slot.Free();
    try {
        files.RemoveWork();
        // The copy aside is the old file as it was shut: open it, so that it can be used as it is.
        service.BringOnline(asideName);
    } catch (const EFbError&) {
    }
    return TRebuildRefusal::None;
}

void UndoRebuildJob(const TRebuildJob& job) {
    TJobFiles files(job);
    files.RemoveWork();
    TFbService service("IBRebuildService");
    PrepareService(service, job);
    service.BringOnline(job.databaseFile);
}

}  // namespace rendo
