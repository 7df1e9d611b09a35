/*
 * Answers whether a data folder holds the company database and copies that database's files from
 * one folder to another. In data place modes 1 and 2 the question goes to the server through the
 * data module's file operation; otherwise the local file system is checked. HasCompanyDatabase
 * folds the three-way answer so that Unknown counts as absent. The copy writes each file under a
 * ".part" name and then renames it into place.
 */
#include "CompanyFiles.h"

#include <filesystem>
#include <system_error>

#include "ConnectionSettings.h"
#include "DataInfoFile.h"
#include "DataModule.h"
#include "Folders.h"

namespace fs = std::filesystem;

namespace rendo {

bool HasCompanyDatabase(TSessionContext& ctx, const std::string& folder) {
    return FindCompanyDatabase(ctx, folder) == TCompanyDatabaseFound::Yes;
}

TCompanyDatabaseFound FindCompanyDatabase(TSessionContext& ctx, const std::string& folder) {
    const std::string file = CompanyDatabaseFile(folder);
    if (ctx.Connection.DataPlaceMode == 1 || ctx.Connection.DataPlaceMode == 2) {
        // Without a data module there is nobody to ask, so the answer is Unknown rather than No.
        if (!ctx.HasDM()) return TCompanyDatabaseFound::Unknown;
        switch (ctx.DM().ServerFileOperation("FEXIST", file)) {
            case 1: return TCompanyDatabaseFound::Yes;
            case 0: return TCompanyDatabaseFound::No;
            default: return TCompanyDatabaseFound::Unknown;  // the server did not answer the question
        }
    }
    std::error_code ec;
    // The error code keeps a missing or unreadable path from throwing; either case reads as No.
    return fs::is_regular_file(file, ec) ? TCompanyDatabaseFound::Yes : TCompanyDatabaseFound::No;
}

bool CopyCompanyDatabaseFiles(const std::string& from, const std::string& to) {
    // With "rwacc.fdb" the stem is "rwacc", so "rwacc.ini" beside it is copied too.
    const std::string stem = fs::path(CompanyDatabaseFile(from)).stem().string();
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return false;
    if (!EnsureFolder(to)) return false;
    bool ok = true;
    // Kept apart from `ec`, which later steps overwrite, so a failed listing still makes the
    // result false.
    std::error_code listing;
    for (const auto& entry : fs::directory_iterator(from, listing)) {
        if (!entry.is_regular_file(ec) || entry.path().stem().string() != stem) continue;
        const fs::path target = fs::path(to) / entry.path().filename();
        const fs::path part = fs::path(to) / (entry.path().filename().string() + ".part");
        // A failed copy removes its leftover part file and moves on to the remaining files.
        if (!fs::copy_file(entry.path(), part, fs::copy_options::overwrite_existing, ec)) {
            fs::remove(part, ec);
            ok = false;
            continue;
        }
        fs::rename(part, target, ec);
        if (ec) {
            fs::remove(part, ec);
            ok = false;
        }
    }
    return ok && !listing;
}

}  // namespace rendo
