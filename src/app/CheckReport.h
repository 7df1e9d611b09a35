#pragma once
#include <string>

#include "BooksCheck.h"

namespace rendo {

//! What --check prints in the user's language: one line a finding (in Japanese as the review window
//! shows it), then how many errors and warnings.
std::string CheckReport(const TBooksCheck& check);

}  // namespace rendo
