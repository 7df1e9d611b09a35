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

//! The processing screen that names, renames and removes data places ("設定" of the data selection).
inline const char* const kDataPlaceManager = "QnDataPlaceMan";

//! NAME holds 20 characters.
inline constexpr size_t kPlaceNameLength = 20;
//! A place's folder with "/" and a four-digit row number after it must still fit a data set's
//! PASNAME of 127 characters.
inline constexpr size_t kPlaceFolderLength = 122;

//! The named data places in the order the office gave them. The first listing on a system
//! database without places creates its 100 rows: the standard place, named after the system
//! database folder, and 99 places still without a name. False after a failure, which was reported.
bool ReadDataPlaces(TSessionContext& ctx, std::vector<TDataPlace>& out);

class TFbTransaction;

//! Creates the 100 rows of the data places of a system database that has none, in `t`: the
//! standard place (0) named after `sysDir` ("標準の場所" when the folder is too long for a name)
//! and places 1 to 99 without a name, each with its order and its folder (`sysDir` and "%.2d").
void CreateDataPlaceRows(TFbTransaction& t, const std::string& sysDir);

//! All 100 places by number, named or not (created as ReadDataPlaces does). False after a failure,
//! which was reported.
bool ReadAllDataPlaces(TSessionContext& ctx, std::vector<TDataPlace>& out);

//! Why a change of the data places was not made.
enum class TPlaceRefusal {
    None,           // made
    NoSuchPlace,    // no row of that number
    NoName,         // the name is blank
    NameTooLong,    // over kPlaceNameLength characters
    NoFolder,       // a place without a name is given a name without a folder
    FolderTooLong,  // over kPlaceFolderLength characters
    FolderMissing,  // the database server has no such folder
    FolderFixed,    // a named place (and the standard place) keeps its folder: its data sets lie there
    StandardPlace,  // the standard place is never removed
    NotNamed,       // nothing to remove
    InUse,          // a data set of the place is in use or locked; Detail is its folder
    Failed,         // a database error, already reported
};

struct TPlaceChange {
    TPlaceRefusal Refusal = TPlaceRefusal::None;
    std::string Detail;
    bool Made() const { return Refusal == TPlaceRefusal::None; }
};

//! Names or renames place `rec`. A place that gets its first name takes `folder` (its stored folder
//! when `folder` is empty), which must exist on the database server, and its data list is given
//! its free rows up to DataListCnt. A named place keeps its folder: `folder` must be empty or the
//! same.
TPlaceChange NameDataPlace(TSessionContext& ctx, int32_t rec, const std::string& name, const std::string& folder = {});

//! Takes the name of place `rec` away and with it its data list. The folders of its data sets are
//! left as they are. Refused while a data set of the place is locked or attached on the server.
TPlaceChange RemoveDataPlace(TSessionContext& ctx, int32_t rec);

//! The data place the operator chose last in the data selection (0 when none was kept).
int32_t LastDataPlace(TSessionContext& ctx);
//! Keeps the data place chosen in the data selection for the operator's next selection.
void KeepDataPlace(TSessionContext& ctx, int32_t place);

}  // namespace rendo
