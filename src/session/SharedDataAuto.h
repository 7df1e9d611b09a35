#pragma once
#include "SessionContext.h"
#include "ProgressView.h"

namespace rendo {

//! Before a chosen data set is opened on this computer: a shared data set that has not been taken
//! is taken to its working folder when `automatic` is on. 1 go on, 0 do not open it (said why).
int AutoTakeSharedData(TSessionContext& ctx, bool automatic, const TProgressView& progress = {});

//! When a data set is given up: a shared data set taken to this computer is returned to its share
//! when `automatic` is on, unless the data check finds it or a sub-data set damaged.
//! 1 returned or nothing to do, 0 not returned (said why).
int AutoReturnSharedData(TSessionContext& ctx, bool automatic, const TProgressView& progress = {});

}  // namespace rendo
