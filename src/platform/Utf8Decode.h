#pragma once
#include <cstddef>
#include <string_view>

namespace rendo {

//! Length of the UTF-8 character at `text[i]` and its code point; 0 when the bytes there are no
//! whole, shortest-form character (overlong forms, surrogates and code points beyond Unicode are
//! none either).
std::size_t Utf8CharAt(std::string_view text, std::size_t i, char32_t& cp);

}  // namespace rendo
