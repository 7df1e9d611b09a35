#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "FbService.h"
#include "Wipe.h"

namespace rendo {

//! The helper program that validates a database in a process of its own; it is installed beside
//! the programs.
inline constexpr const char* kValidationHelperName = "rendo-validate";
//! The helper's first word for a rebuild instead of a validation.
inline constexpr const char* kRebuildMode = "rebuild";

//! The validation did not look at the database: the helper could not be started, or it was
//! stopped by a signal that is no crash (an interrupt, a kill). Nothing is known about the file.
class EValidationNotRun : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! Where the database is and the login that may validate it.
struct TValidationTarget {
    TFbService::Protocol protocol = TFbService::Protocol::Local;
    std::string host;  // the server, for Protocol::TCP
    std::string databaseFile;
    std::string user;
    std::string password;
    //! The password's copy is wiped with it.
    ~TValidationTarget() { WipeText(password); }
};

//! Runs TFbService::ValidateDatabase in the helper program `helper`, so that an engine that
//! crashes on a badly damaged file ends that process and not ours. Returns the lines the
//! validation printed. A database error of the service comes back as the same EFbError; a crash of
//! the helper before its report is complete, or another failure it reports, as
//! std::runtime_error; EValidationNotRun as described there.
std::vector<std::string> ValidateDatabaseApart(const std::string& helper, const TValidationTarget& target);

//! Backs up the database of `target` into `backupFile` and restores it into `newFile` (which must
//! not exist) in the helper program, for the reason the validation runs there; the paths are the
//! server's for Protocol::TCP. Failures are reported as by ValidateDatabaseApart.
void RebuildDatabaseApart(const std::string& helper, const TValidationTarget& target, const std::string& backupFile,
                          const std::string& newFile);

//! The helper program's side (after the word "rebuild" for a rebuild, with the backup and the new
//! file after the database file): the protocol ("tcp" or "local"), the host and the database file as
//! arguments, the user name and password as the first two lines of standard input (never on a
//! command line, where other users could read them); the report goes to standard output. Ends the
//! process once the report is written; returns only the status of a wrong command line.
int RunValidationHelper(int argc, char** argv);

}  // namespace rendo
