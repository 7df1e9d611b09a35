#pragma once
#include "OutcomeCode.h"
#include "StartParameters.h"

namespace rendo {

//! Gives the calling product its window back (to the front, enabled) and posts it the caller
//! message with the caller value and `outcome`, without waiting. Nothing without a caller window.
void NotifyCaller(const TStartParameters& params, TOutcomeCode outcome);

}  // namespace rendo
