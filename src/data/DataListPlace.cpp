/*
 * Builds the SQL pieces that keep a statement to one data place's rows and binds their parameter;
 * for the standard place, or in a place mode where places do not count, both do nothing, so
 * callers may use them without checking first.
 */
#include "DataListPlace.h"

#include "FbQuery.h"
#include "SessionContext.h"

namespace rendo {

std::string TDataListPlace::Condition(const std::string& alias) const {
    if (!Extended()) return {};
    return "AND (" + (alias.empty() ? std::string() : alias + ".") + "DATAPLACEREC=:DATAPLACEREC)";
}

void TDataListPlace::Bind(TFbQuery& q) const {
    if (Extended()) q.ParamByName("DATAPLACEREC").SetInteger(Place);
}

TDataListPlace SessionDataListPlace(const TSessionContext& ctx) {
    return {ctx.Connection.DataPlaceMode, ctx.Selected.DataPlaceRec};
}

}  // namespace rendo
