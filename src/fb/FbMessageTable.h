#pragma once
#include <cstdint>
#include <string>

namespace rendo {

//! The Japanese text, in full-width parentheses, of a Firebird error code; a single space for a
//! code without one. 335544788 and 336330817 have their text only with SQLCODE −901 and −902.
std::string FbErrorText(int64_t errorCode, int32_t sqlCode);

//! The number of codes the table knows (for the table's own checks).
int FbErrorTextCount();

}  // namespace rendo
