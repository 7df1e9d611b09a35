#pragma once
#include <cstdint>

namespace rendo {

//! Whether amounts include consumption tax. The number is what the trial-balance procedures take
//! as their TAX parameter and what the data set stores as its default (TAXDEFUH).
enum class TTaxMode : int32_t {
    Including = 0,
    Excluding = 1,
};

//! The data set's own default: 1 keeps its books without tax, anything else with it.
constexpr TTaxMode TaxModeOfDefault(int32_t taxDefuh) { return taxDefuh == 1 ? TTaxMode::Excluding : TTaxMode::Including; }

constexpr int32_t TaxParameter(TTaxMode mode) { return static_cast<int32_t>(mode); }

}  // namespace rendo
