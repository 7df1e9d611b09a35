#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace rendo {

//! Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames it
//! over `path`, so a failure leaves the old file or the new one, never a truncated one.
//! Temporary files that an earlier save in the same folder left behind when it was killed are
//! removed first. The file gets `mode` when one is given (0600 for a file that holds a password),
//! else a replaced file's permission bits and a new file the umask's. Throws std::runtime_error
//! naming the path on failure.
void WriteFileAtomically(const std::string& path, std::string_view bytes, std::optional<mode_t> mode = std::nullopt);

//! Reads a whole file as bytes. Returns false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace rendo
