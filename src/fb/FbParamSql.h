#pragma once
#include <string>
#include <vector>

namespace rendo {

//! A statement text with its `:NAME` parameters turned into the positional markers the server takes.
struct ParsedSql {
    std::string text;                //!< the text with every `:NAME` replaced by "?"
    std::vector<std::string> names;  //!< distinct names in order of first use (upper-cased)
    std::vector<size_t> positions;   //!< for each marker, its index in `names`
};

//! Finds `:NAME` parameters outside string literals, quoted identifiers and comments. A name used
//! twice is one parameter; names are compared without regard to case.
ParsedSql ParseNamedParams(const std::string& sql);

}  // namespace rendo
