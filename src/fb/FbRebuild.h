#pragma once
#include <csignal>
#include <functional>
#include <string>

#include "FbService.h"

namespace rendo {

//! The files of one rebuild of a company database. The work folder is made private (0700) inside
//! the data set's folder, so that the backup and the restored file are written where nobody else
//! can plant anything; the old file keeps its inode under `asideFile` once the new one has its name.
struct TRebuildJob {
    TFbService::Protocol protocol = TFbService::Protocol::Local;
    std::string host;
    std::string databaseFile;
    std::string asideFile;
    std::string workFolder;
    //! Through a server: the system database ("host:path") whose procedures reach the server's files.
    std::string systemDatabase;
    std::string user;
    std::string password;
};

//! Why a rebuild did not replace the database. Every one of them leaves it as it was.
enum class TRebuildRefusal { None, InUse, Unreadable, DamagedHeader, Cancelled, NotSound, Failed };

//! What the rebuild tells whoever waits for it, as it goes: a step begins ('P' with its name),
//! the database is shut to others ('S'), a line of the engine's work ('H'), the new file has taken
//! the database's name ('D'), under which name the old file stays ('A').
using TRebuildNotice = std::function<void(char kind, const std::string& text)>;

//! The rebuild itself, in the helper process: shut the database to everyone (refused at once while
//! anyone is attached), back it up and restore it into the work folder, validate the new file, and
//! only then give the old file the aside name and the new one the database's name (keeping owner,
//! group and mode). `stop` is looked at between the steps. Whatever ends it early, the database is
//! opened again and the work folder removed. Returns the refusal (None when replaced); `detail` gets
//! the engine's words.
TRebuildRefusal RunRebuildJob(const TRebuildJob& job, const TRebuildNotice& notice, const volatile std::sig_atomic_t& stop,
                              std::string& detail);

//! Undoes what an interrupted rebuild may have left: opens the database again, removes the work
//! folder's files and the folder. Throws EFbError when the server cannot be reached.
void UndoRebuildJob(const TRebuildJob& job);

}  // namespace rendo
