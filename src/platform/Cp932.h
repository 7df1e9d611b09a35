#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace rendo {

//! Raised when a text has no form in the other encoding; the message names the value.
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! UTF-8 to Windows code page 932 bytes. Throws EncodingError naming the text (and `what`, when given).
std::string ToCp932(std::string_view utf8, std::string_view what = {});
//! CP932 bytes to UTF-8. Throws EncodingError on bytes that are not CP932.
std::string FromCp932(std::string_view cp932, std::string_view what = {});
//! True when every character of the UTF-8 text has a CP932 form.
bool IsCp932Text(std::string_view utf8);

//! True when the text has no byte above 0x7F (in UTF-8 and in CP932 alike: plain ASCII).
bool IsAsciiText(std::string_view text);
//! True when every ASCII character is the same byte in CP932 and back, as the code page defines
//! it; asked of the converter once rather than assumed. Plain ASCII then needs no conversion.
bool AsciiStaysInCp932();

//! True when the byte starts a two-byte CP932 character.
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace rendo
