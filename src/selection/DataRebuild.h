#pragma once
#include <functional>
#include <string>

#include "SessionContext.h"

namespace rendo {

//! How a rebuild ended: the message for the operator, and the copy of the old database kept aside.
struct TRebuildResult {
    bool Done = false;
    std::string Message;
    std::string CopyAside;  // the old database, kept under a name with the time (empty when none was kept)
};

//! What the caller of a rebuild offers while it runs: a way to stop it (looked at between its steps)
//! and the step it is at, for the progress window.
struct TRebuildFollow {
    std::function<bool()> stopRequested;
    std::function<void(const std::string& text)> onStep;
};

//! Rebuilds the company database of `dataPath` by a backup and a restore into a new file. The
//! database is shut to everyone for the whole of it (refused at once while anyone has it open), the
//! new file is validated, and only then takes the database's name, with the old file's owner, group
//! and mode, while the old file stays beside it under a name with the time. Until then, and on
//! every failure, stop or time limit, the database stays exactly as it was. A free or damaged data
//! set is free afterwards, in the data list too; any other state is left to whoever holds it.
TRebuildResult RebuildDataSet(TSessionContext& ctx, const std::string& dataPath, const TRebuildFollow& follow = {});

}  // namespace rendo
