#pragma once
#include <string>
#include <vector>

#include "ExportFigures.h"

namespace rendo {

//! What reading an intermediate file back found: its figures, or the first fault and where it is.
struct TFileVerdict {
    bool ok = false;
    std::string fault;  // "line N: ..." (or "byte N: ..." for the encoding); empty when ok
    std::string clientName;
    std::vector<TAccountFigure> figures;  // names as the user wrote them (one level of escaping undone)
};

//! Reads the bytes of an intermediate file as the tax-filing product must be able to: the
//! declaration, a CP932 body, REPORT with SYSTEM, BASIC and DATA in that order, every counter of
//! KANJYOKAMOKU and HOJYOKAMOKU running from 1 in order, every code present and every balance a
//! whole number of yen (or empty for nothing).
TFileVerdict VerifyIntermediateFile(const std::string& bytes);

}  // namespace rendo
