#include "DataRebuild.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "AppInfo.h"
#include "DataCheck.h"
#include "DataModule.h"
#include "Folders.h"
#include "TDataInfomation.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

const char* const kInUse = "このデータは他で使用されているため、再構築できません。\rデータを使用している処理を終了してから、もう一度実行して下さい。";
const char* const kFailed = "データの再構築に失敗しました。\r元のデータは変更されていません。";
const char* const kCopyFailed = "データの退避コピーを作成できませんでした。\r元のデータは変更されていません。";

//! The files of the rebuild, in the data set's folder: what the operator may look for later carries
//! the time, so that one rebuild never overwrites the copy of an earlier one.
struct TRebuildFiles {
    std::string database, aside, backup, fresh;
};

TRebuildFiles FilesOf(const std::string& dataPath) {
    const std::string folder = IncludeTrailingBackslash(NormalisePath(dataPath));
    const std::string name = CompanyDatabaseFileName();
    const std::string stem = fs::path(name).stem().string();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return {folder + name, folder + stem + "_before_rebuild_" + stamp + fs::path(name).extension().string(),
            folder + stem + ".rebuild.fbk", folder + stem + ".rebuild" + fs::path(name).extension().string()};
}

//! The file operations of the rebuild, on this computer or, for data reached through a server, by
//! the server on its own folders.
class TRebuildFileOps {
public:
    TRebuildFileOps(TDM& dm, bool viaServer) : dm_(dm), viaServer_(viaServer) {}
    bool Exists(const std::string& file) {
        std::error_code ec;
        return viaServer_ ? dm_.ServerFileOperation("FEXIST", file) == 1 : fs::is_regular_file(file, ec);
    }
    void Remove(const std::string& file) {
        std::error_code ec;
        if (viaServer_) {
            if (Exists(file)) dm_.ServerFileOperation("FDEL", file);
        } else {
            fs::remove(file, ec);
        }
    }
    //! A copy that is complete or absent: it is written beside `to` and renamed.
    bool Copy(const std::string& from, const std::string& to) {
        if (viaServer_) return dm_.ServerFileOperation("FCOPY", from, to) == 1;
        std::error_code ec;
        const std::string part = to + ".part";
        if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec)) {
            fs::remove(part, ec);
            return false;
        }
        fs::rename(part, to, ec);
        if (ec) fs::remove(part, ec);
        return !ec;
    }
    //! Puts `from` in the place of `to` in one step, so that `to` is always one whole database.
    bool Replace(const std::string& from, const std::string& to) {
        if (viaServer_) {
            // The server's copy is written beside its target and renamed over it.
            if (dm_.ServerFileOperation("FCOPY", from, to) != 1) return false;
            Remove(from);
            return true;
        }
        std::error_code ec;
        fs::rename(from, to, ec);
        return !ec;
    }

private:
    TDM& dm_;
    bool viaServer_;
};

//! The program's own attachment to the company database lets go of it for the rebuild and takes it
//! again afterwards.
class TReleasedCompany {
public:
    TReleasedCompany(TFbDatabase& db, const std::string& file) : db_(db) {
        if (db_.Connected() && db_.DatabaseName() == file) {
            try {
                db_.Disconnect();
            } catch (const std::exception&) {
                db_.ForceClose();
            }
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
    TReleasedCompany(const TReleasedCompany&) = delete;
    TReleasedCompany& operator=(const TReleasedCompany&) = delete;

private:
    TFbDatabase& db_;
    bool reconnect_ = false;
};

}  // namespace

TRebuildResult RebuildDataSet(TSessionContext& ctx, const std::string& dataPath) {
    TDM& dm = ctx.DM();
    const std::string host = ctx.Connection.ServerName;
    const bool viaServer = DataReachedThroughServer(ctx, host);
    const TRebuildFiles files = FilesOf(dataPath);
    TRebuildFileOps ops(dm, viaServer);
    TRebuildResult result;
    TReleasedCompany released(dm.IBDatabaseDAT, files.database);

    auto inUse = [&] { return viaServer ? dm.AccDatInConnection(1, host, true, dataPath) : dm.AccDatHeldLocally(dataPath); };
    if (!ops.Exists(files.database) || inUse()) {
        result.Message = kInUse;
        return result;
    }
    // Leftovers of an interrupted rebuild are ours by their names, and a restore never overwrites.
    ops.Remove(files.backup);
    ops.Remove(files.fresh);
    if (!ops.Copy(files.database, files.aside)) {
        result.Message = kCopyFailed;
        return result;
    }
    result.CopyAside = files.aside;

    std::string detail;
    bool rebuilt = false;
    try {
        dm.RebuildDatabase(viaServer ? 0 : 3, host, files.database, files.backup, files.fresh);
        // The new file takes the books' place only when the validation looked at it and found it
        // sound: a restore that went wrong may have left no file, a validation that could not run
        // proves nothing, and someone who attached meanwhile would keep writing into the replaced file.
        rebuilt = ops.Exists(files.fresh) && dm.Validate(viaServer ? 0 : 3, host, files.fresh) == TDM::TValidation::Sound &&
                  !inUse() && ops.Replace(files.fresh, files.database);
    } catch (const std::exception& e) {
        detail = e.what();
    }
    ops.Remove(files.backup);
    if (!rebuilt) {
        ops.Remove(files.fresh);
        result.Message = std::string(kFailed) + (detail.empty() ? "" : "\r" + detail);
        return result;
    }

    TDataInfomation info(ctx);
    TDataInfomationRec rec;
    info.ReadIniFile(host, dataPath, rec);
    if (rec.Status == dsNoInfo || rec.Status == dsFree || rec.Status == dsDamaged) info.SetStatus(dataPath, dsFree);
    result.Done = true;
    result.Message = "データの再構築が完了しました。\r再構築前のデータは次のファイルに保存されています。\r" + files.aside;
    return result;
}

}  // namespace rendo
