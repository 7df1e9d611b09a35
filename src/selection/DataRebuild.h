#pragma once
#include <string>

#include "SessionContext.h"

namespace rendo {

//! How a rebuild ended: the message for the operator, and the copy of the old database kept aside.
struct TRebuildResult {
    bool Done = false;
    std::string Message;
    std::string CopyAside;  // the kept copy of the database as it was (empty when none was made)
};

//! Rebuilds the company database of `dataPath` by a backup and a restore into a new file beside it.
//! The database is first copied aside (kept, named with the time), and the new file takes the old
//! one's place only once it has passed the validation; until then, and on every failure, the
//! database stays exactly as it was. Refused while anyone has the database open. A free or damaged
//! data set is free afterwards; any other state is left to whoever holds it.
TRebuildResult RebuildDataSet(TSessionContext& ctx, const std::string& dataPath);

}  // namespace rendo
