#pragma once
#include <cstdint>
#include <string_view>

namespace rendo {

//! A "major.minor.revision" text as one number, each part written with at least two digits
//! (9.0.0 gives 90000, 10.2.15 gives 100215). One or two parts fill the rest with 0; any other count
//! of parts, and a part that is not a decimal number, count as 0. Too many digits give 0.
int64_t VersionNumber(std::string_view version);

//! True when `installed` is a real version (above 0) and not older than `required`.
bool CompareVersion(std::string_view installed, std::string_view required);

}  // namespace rendo
