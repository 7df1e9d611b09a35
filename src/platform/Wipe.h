#pragma once
#include <cstddef>
#include <string>

namespace rendo {

//! Overwrites `size` bytes at `data` with zeros, in a way the compiler may not drop as a dead store.
void WipeBytes(void* data, size_t size) noexcept;

//! Overwrites the whole buffer of `text` (up to its capacity, not only its length) and empties it.
//! For secrets: a string that is only destroyed or moved from leaves its bytes behind in memory.
void WipeText(std::string& text) noexcept;

//! The capacity to reserve for a string that will hold a secret, so that it is never kept inside
//! the string object itself: moving such a string hands its buffer over instead of copying the bytes.
inline constexpr size_t kSecretCapacity = 64;

}  // namespace rendo
