#pragma once
#include <ostream>
#include <vector>

#include "DataPlaces.h"
#include "DataSetCandidates.h"

namespace rendo {

//! One tab-separated line per data set after a heading: No, code, name, fiscal year, period,
//! folder, and the state its data information gives ("(対象外)" after it when not offered).
void PrintDataList(TSessionContext& ctx, const std::vector<TExportCandidate>& sets, std::ostream& out);

//! The data sets of one data place, read with the session in that place.
struct TPlaceDataList {
    TDataPlace Place;
    std::vector<TExportCandidate> Sets;
};

//! As PrintDataList, for several data places: the place's number and name first on every line.
//! The state of each data set is read in its own place.
void PrintPlacesDataList(TSessionContext& ctx, const std::vector<TPlaceDataList>& places, std::ostream& out);

//! The data places after a heading, one tab-separated line each: number, name, folder on the server.
void PrintDataPlaces(const std::vector<TDataPlace>& places, std::ostream& out);

}  // namespace rendo
