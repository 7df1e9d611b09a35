#pragma once
#include <cstdint>

#include "TAccInf.h"

namespace rendo {

//! The kind of income an individual files by, as the code system of the data set `info` keeps it:
//! 1 business, 3 real estate, 4 agriculture; 0 for a data set that is not an individual's.
inline int32_t IncomeKindOf(const TACCINF& info) {
    return info.DATATYPE != 2 ? 0 : info.CODETYPE == 2 ? 3 : info.CODETYPE == 4 ? 4 : 1;
}

}  // namespace rendo
