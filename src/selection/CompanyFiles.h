#pragma once
#include <string>

#include "SessionContext.h"

namespace rendo {

//! Whether the folder holds a company database; in client/server mode the server is asked, since
//! the folder is one of its own.
bool HasCompanyDatabase(TSessionContext& ctx, const std::string& folder);

enum class TCompanyDatabaseFound { Yes, No, Unknown };
//! As HasCompanyDatabase, telling a folder without a database from a server that could not be
//! asked (its error has been reported then).
TCompanyDatabaseFound FindCompanyDatabase(TSessionContext& ctx, const std::string& folder);

//! Copies every file of `from` whose name is the company database's base name with any extension
//! (the database, its information file, its backup) into `to`, creating `to` when missing. Each file
//! is written beside its target and renamed over it, so a failed copy leaves the old file whole.
//! False when the source folder is missing or any file could not be copied.
bool CopyCompanyDatabaseFiles(const std::string& from, const std::string& to);

}  // namespace rendo
