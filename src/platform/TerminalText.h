#pragma once
#include <string>
#include <string_view>

namespace rendo {

//! `text` safe to print on a terminal: control characters, bidirectional controls and bytes that
//! are not UTF-8 are written as escapes (\x1B, \u202E, \xFF); everything else stays. Every text
//! that comes from a database or a file passes here before it is printed: an escape sequence in a
//! name would drive the terminal (retitle it, clear it, answer back), a tab or a line feed would
//! forge lines of a list. With `keepLineBreaks` a line feed stays, for a message of several lines
//! that quotes such texts.
std::string ShownInTerminal(std::string_view text, bool keepLineBreaks = false);

}  // namespace rendo
