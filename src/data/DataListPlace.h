#pragma once
#include <cstdint>
#include <string>

namespace rendo {

class TFbQuery;
class TSessionContext;

//! Which table holds the data list rows of a data place, and how a statement picks the place's rows.
//! The standard place (0) keeps its rows in DATALIST; every other place keeps them in DATALIST_EX
//! under its number. Places other than the standard one count only where the data is on a
//! database server (place modes 1 and 2); on this computer there is only the standard place. Only
//! number 0 is the standard place: a place numbered below 0 is one of the office's places like any
//! other, and listing the standard place's data sets under its name would offer the wrong books.
struct TDataListPlace {
    int PlaceMode = 0;
    int32_t Place = 0;

    bool Extended() const { return (PlaceMode == 1 || PlaceMode == 2) && Place != 0; }
    //! "DATALIST" or "DATALIST_EX".
    std::string Table() const { return Extended() ? "DATALIST_EX" : "DATALIST"; }
    //! The condition that keeps a statement to the place's rows (empty for DATALIST).
    std::string Condition(const std::string& alias = {}) const;
    //! Gives the condition's parameter its value.
    void Bind(TFbQuery& q) const;
};

//! The data place of the session's chosen data set, in the session's place mode.
TDataListPlace SessionDataListPlace(const TSessionContext& ctx);

//! Whether data places other than the standard one count in a place mode.
inline bool DataPlacesHonoured(int placeMode) { return placeMode == 1 || placeMode == 2; }

}  // namespace rendo
