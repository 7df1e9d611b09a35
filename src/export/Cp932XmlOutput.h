#pragma once

namespace rendo {

//! Makes libxml2 write the encoding "Shift_JIS" through our CP932 converter. libxml2 would otherwise
//! go through iconv's strict SHIFT_JIS, which lacks ㈱, ① and ～ and writes them as character
//! references that the importing product shows literally. Safe to call more than once; throws
//! std::runtime_error when libxml2 does not take the converter.
void UseCp932ForShiftJisXml();

}  // namespace rendo
