#pragma once
#include <cstdint>

namespace rendo {

//! How a run ended, in the one vocabulary every reader of the outcome uses: the export run returns
//! it, rendo-export exits with its number, the wizard posts it to the calling product.
enum class TOutcomeCode : int32_t {
    Created = 0,    //!< the intermediate file was written
    Cancelled = 1,  //!< cancelled, closed from outside, or stopped with a notice (the user may change the conditions)
    Failed = 2,     //!< every other end
};

//! The process exit status and the caller's message value of an outcome.
constexpr int OutcomeNumber(TOutcomeCode outcome) { return static_cast<int>(outcome); }

//! The worse of two outcomes (a failure outweighs a stop, a stop a created file).
constexpr TOutcomeCode WorseOutcome(TOutcomeCode a, TOutcomeCode b) {
    return OutcomeNumber(a) >= OutcomeNumber(b) ? a : b;
}

}  // namespace rendo
