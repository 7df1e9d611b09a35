#pragma once
#include <optional>
#include <string>

#include "TaxMode.h"

namespace rendo {

//! What the user chose for one export besides the data set: a range named as texts (a cell "0"-"15"
//! or a month "YYYY-MM"; empty: the range the wizard preselects) and a tax mode (none: the data
//! set's own).
struct TExportChoice {
    std::string from, to;
    std::optional<TTaxMode> taxMode;
};

}  // namespace rendo
