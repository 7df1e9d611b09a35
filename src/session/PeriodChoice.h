#pragma once
#include <stdexcept>
#include <string>

#include "PeriodRange.h"
#include "TAccInf.h"

namespace rendo {

//! A period range that does not fit the data set; what() says why.
class EPeriodError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! The cells that `from` and `to` name in the data set's fiscal year: a cell number "0".."15" or
//! a month "YYYY-MM" (the month whose closing date falls in it). Empty texts give the range the
//! wizard preselects: the month bookkeeping starts to the closing period. Cells before bookkeeping
//! starts and after the closing period cannot be chosen. Throws EPeriodError.
TPeriodRange ResolvePeriodRange(const std::string& from, const std::string& to, const TACCINF& info);

}  // namespace rendo
