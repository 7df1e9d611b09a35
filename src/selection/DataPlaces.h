#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "SessionContext.h"

namespace rendo {

//! A data place of the office: a folder of company data sets with a data list of its own. Place 0
//! is the standard place (DATALIST); the others keep their rows in DATALIST_EX.
struct TDataPlace {
    int32_t Rec = 0;
    int32_t OrderKbn = 0;
    std::string Name;
    std::string Path;
};

//! The processing screen that names, moves and removes data places (not part of this program).
inline const char* const kDataPlaceManager = "QnDataPlaceMan";

//! The named data places in the order the office gave them. The first listing on a system
//! database without places creates its 100 rows: the standard place, named after the system
//! database folder, and 99 places still without a name. False after a failure, which was reported.
bool ReadDataPlaces(TSessionContext& ctx, std::vector<TDataPlace>& out);

class TFbTransaction;

//! Creates the 100 rows of the data places of a system database that has none, in `t`: the
//! standard place (0) named after `sysDir` ("標準の場所" when the folder is too long for a name)
//! and places 1 to 99 without a name, each with its order and its folder (`sysDir` and "%.2d").
void CreateDataPlaceRows(TFbTransaction& t, const std::string& sysDir);

//! The data place the operator chose last in the data selection (0 when none was kept).
int32_t LastDataPlace(TSessionContext& ctx);
//! Keeps the data place chosen in the data selection for the operator's next selection.
void KeepDataPlace(TSessionContext& ctx, int32_t place);

}  // namespace rendo
