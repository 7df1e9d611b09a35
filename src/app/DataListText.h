#pragma once
#include <ostream>
#include <vector>

#include "DataSetCandidates.h"

namespace rendo {

//! One tab-separated line per data set after a heading: No, code, name, fiscal year, period,
//! folder, and the state its data information gives ("(対象外)" after it when not offered).
void PrintDataList(TSessionContext& ctx, const std::vector<TExportCandidate>& sets, std::ostream& out);

}  // namespace rendo
