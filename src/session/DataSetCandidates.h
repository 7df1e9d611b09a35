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
    //! Empty when the wizard's data selection lists the data set; otherwise why it does not.
    std::string NotListed;
};

//! Empty when the wizard's data selection offers the kind of data set; otherwise why not. A data
//! set of another data version is left to the opening, which refuses it with its own message.
std::string NotOffered(const TDataListRec& row);

//! Empty when the wizard's data selection lists the data set, which it does for the kinds it
//! offers of the data version `dataVerMajor` (the product's generation); otherwise why not.
std::string NotListed(const TDataListRec& row, const std::string& dataVerMajor);

//! The state of a data set as its data information gives it ("使用中", ...), "破損" for a line
//! marked damaged, with " (対象外)" after it when the wizard's data selection does not list it.
std::string CandidateStateText(TSessionContext& ctx, const TExportCandidate& set);

}  // namespace rendo
