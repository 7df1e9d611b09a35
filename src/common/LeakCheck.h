#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace rendo {

//! In a sanitizer build, looks for leaks now, while every thread of the database engine is still
//! parked where it waits; the check that would otherwise run at exit meets those threads as the
//! engine ends them and the leak checker itself then fails now and again. Nothing elsewhere.
inline void CheckLeaksBeforeExit() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

}  // namespace rendo
