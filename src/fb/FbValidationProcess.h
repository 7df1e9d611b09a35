#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FbRebuild.h"
#include "FbService.h"
#include "Wipe.h"

namespace rendo {

//! The helper program that validates a database in a process of its own; it is installed beside
//! the programs.
inline constexpr const char* kValidationHelperName = "rendo-validate";
//! The helper's first word for a rebuild instead of a validation, and for undoing what an
//! interrupted rebuild left.
inline constexpr const char* kRebuildMode = "rebuild";
inline constexpr const char* kRebuildUndoMode = "rebuild-undo";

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

//! How the caller of a rebuild follows it: it may stop it, it hears of each step, and a helper
//! that says nothing for `silenceSeconds` (0: no limit) is taken for one that waits on a server
//! that does not answer, and is stopped.
struct TRebuildControl {
    std::function<bool()> stopRequested;
    std::function<void(const std::string& step)> onStep;
    int silenceSeconds = 0;
};

//! How a rebuild in the helper program ended.
struct TRebuildOutcome {
    TRebuildRefusal refusal = TRebuildRefusal::Failed;
    bool replaced = false;   // the new file has the database's name
    bool timedOut = false;   // the helper was stopped for saying nothing too long
    bool leftShut = false;   // the database was shut and is not known to be open again
    std::string asideFile;   // the old file's name once the new one has taken its place
    std::string detail;
};

//! Runs the rebuild of `job` in the helper program `helper`, for the reason the validation runs
//! there; the paths are the server's through a server. When the helper ends early (stopped, killed,
//! crashed) after it shut the database, the database is opened again and the work folder removed by a
//! second run of the helper, under the same time limit. Never throws for what happened to the
//! database: the outcome says it.
TRebuildOutcome RebuildDatabaseApart(const std::string& helper, const TRebuildJob& job, const TRebuildControl& control);

//! The helper program's side (after the word "rebuild" or "rebuild-undo", with the aside file, the
//! work folder and the system database, or "-", after the database file): the protocol ("tcp" or "local"), the host and the database file as
//! arguments, the user name and password as the first two lines of standard input (never on a
//! command line, where other users could read them); the report goes to standard output. Ends the
//! process once the report is written; returns only the status of a wrong command line.
int RunValidationHelper(int argc, char** argv);

}  // namespace rendo
