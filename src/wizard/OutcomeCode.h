#pragma once
#include <cstdint>

namespace rendo {

//! What the calling product is told at the end, as the second parameter of its message.
enum class TOutcomeCode : int32_t {
    Created = 0,    //!< the intermediate file was written
    Cancelled = 1,  //!< cancelled, closed from outside, or stopped with a notice
    Failed = 2,     //!< every end before a finished run
};

}  // namespace rendo
