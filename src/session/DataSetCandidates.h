#pragma once
#include "SessionContext.h"
#include <string>
#include <vector>

#include "TDataListRec.h"

namespace rendo {

//! A data set of the data list as a program without the selection screen offers it.
struct TExportCandidate {
    TDataListRec Row;
    std::string No;  // "3", or "3-1" for the first sub-data set of row 3
};

//! Empty when the wizard's data selection offers the data set; otherwise why not.
std::string NotOffered(const TDataListRec& row);

//! The state of a data set as its data information gives it ("使用中", ...), "破損" for a line
//! marked damaged, with " (対象外)" after it when the data set is not offered.
std::string CandidateStateText(TSessionContext& ctx, const TDataListRec& row);

//! CandidateStateText of many data sets, in their order. On a database server the state comes
//! from each row's data lock and one look at the server's attachments, not from an attachment
//! to every data set, so that a list of thousands is shown at once.
std::vector<std::string> CandidateStateTexts(TSessionContext& ctx, const std::vector<TExportCandidate>& sets);

}  // namespace rendo
