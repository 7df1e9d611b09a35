#pragma once
#include <string>

#include "SessionContext.h"

#include "TDataListRec.h"

namespace rendo {

//! What the check of a chosen data set found.
enum class TSelectState {
    Selectable,  // free (or, on a database server, in use by others, which the server allows)
    NoDatabase,  // the folder holds no company database
    Refused,     // in use, locked, being saved or restored, ...: the state box told why
    Damaged,     // the state could not be read and the data check found the data damaged
};

//! The check every chosen data set goes through before the selection accepts it: the company
//! database must be there and its state must allow work. Talks to the user through the message
//! boxes; the data module must exist.
TSelectState CheckDataSelectable(TSessionContext& ctx, const std::string& workingPath);

//! Choosing a line of the data list, as the selection screen does on F12 or a double click: a line
//! marked damaged cannot be chosen, a shared line must have been taken unless shared data is taken
//! automatically, and the data set must pass the state check (a damaged one is marked on the line).
//! A chosen line becomes SelectedDataPath (its working folder) and SelectedListPath (its data path).
bool ChooseDataLine(TSessionContext& ctx, TDataListRec& line);

}  // namespace rendo
