#pragma once
#include <string>

#include "SessionContext.h"

namespace rendo {

//! Connects the company database of `dataPath` (on `host`) and marks the data set in use by the
//! logged-on operator in its data information. A data set that cannot be marked is disconnected
//! again. False after a failure, which has been reported.
bool ConnectDataSetInUse(TSessionContext& ctx, const std::string& host, const std::string& dataPath);

//! Gives up the open data set of `dataPath`: marks it free (with `listUpdate` the data list row
//! gets its summary) and disconnects. Releasing goes on whatever marking says; the marking reports
//! its own failures.
void ReleaseDataSet(TSessionContext& ctx, const std::string& dataPath, bool listUpdate = false);

}  // namespace rendo
