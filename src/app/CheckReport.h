#pragma once
#include <string>

#include "BooksCheck.h"

namespace rendo {

//! What --check prints in the user's language: one line a finding, then how many errors and warnings.
std::string CheckReport(const TBooksCheck& check);

}  // namespace rendo
