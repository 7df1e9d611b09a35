#pragma once
#include <string>

#include "SessionContext.h"

namespace rendo {

//! How opening the chosen data set ended.
enum class TOpenResult {
    Opened,       // connected, marked in use, basic information loaded, permitted, version new enough
    ChooseAgain,  // refused, and the user wants to choose another data set
    Cancelled,    // refused, and the user gave up: nothing is selected any more
};

//! Opens the data set of ctx.Connection.SelectedDataPath for the export: connects it marked in
//! use, loads its basic information, and checks the operator's permission and the data version
//! against `minimumVersion` (kept in ctx.Selected.DataVersionText). Each refusal asks whether to
//! choose again; a data set refused for permission or version is released again. `connected` tells
//! whether the company database stays connected.
TOpenResult OpenSelectedData(TSessionContext& ctx, const std::string& minimumVersion, bool& connected);

}  // namespace rendo
