#pragma once
#include <string>
#include <string_view>

namespace rendo {

//! Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames it
//! over `path`, so a failure leaves the old file or the new one, never a truncated one.
//! Temporary files that an earlier save in the same folder left behind when it was killed are
//! removed first. Throws std::runtime_error naming the path on failure.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

//! Reads a whole file as bytes. Returns false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace rendo
