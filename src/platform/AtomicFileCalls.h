#pragma once
#include <cstddef>
#include <sys/types.h>

namespace rendo {

//! The system calls of the atomic save that can fail after the temporary file exists. They go
//! through this table so that a test can make each of them fail (or stop the process halfway)
//! and see what the save leaves behind; the program never changes it.
struct TAtomicFileCalls {
    ssize_t (*Write)(int fd, const void* data, size_t size);
    int (*Fsync)(int fd);
    int (*Rename)(const char* from, const char* to);
};

TAtomicFileCalls& AtomicFileCalls();

}  // namespace rendo
