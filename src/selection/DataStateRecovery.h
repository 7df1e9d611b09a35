#pragma once
#include <string>

#include "SessionContext.h"

#include "TDataInfomationRec.h"

namespace rendo {

//! A stand-alone data set whose information says "in use" (`rec`, as read) while nobody holds its
//! company database was left so by a program that ended abnormally: it is marked free again, with
//! a note on standard error. True when it was freed.
bool FreeStaleInUse(TSessionContext& ctx, const std::string& workingPath, const TDataInfomationRec& rec);

//! How clearing the state of a data set ended.
enum class TStateClear {
    Cleared,
    AlreadyFree,
    NotAllowed,  // neither full rights nor the operator holding the state; or the data set is damaged
    Kept,        // the state is not kept in a file here (it comes from the server): nothing to clear
    HeldOpen,    // another program has the company database open: the state may well be true
};

//! The details' "clear the state" without the window, under the same rule of who may. `rec` is the
//! state found before.
TStateClear ClearDataState(TSessionContext& ctx, const std::string& workingPath, TDataInfomationRec& rec);

}  // namespace rendo
