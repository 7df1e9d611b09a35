#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ExportFigures.h"

namespace rendo {

//! The largest file read back. The largest charts give files of a few megabytes; anything near
//! this is no intermediate file, and is refused rather than read.
constexpr uint64_t kIntermediateFileLimit = uint64_t{256} << 20;

//! What reading an intermediate file back found: its figures, or the first fault and where it is,
//! or why the file could not be read at all.
struct TFileVerdict {
    bool ok = false;
    //! "line N: ..." ("line N, byte M: ..." for the encoding; no place where there is none); empty
    //! when ok or unread. Safe to print: what it quotes from the file is shown as ShownInTerminal does.
    std::string fault;
    //! Why the file could not be read to its end (a read error, larger than kIntermediateFileLimit);
    //! empty when it was read.
    std::string readError;
    std::string clientName;
    std::string yearFrom, yearTo;               // the fiscal year, yyyymmdd
    std::string programName, programVersion;    // the accounting product that wrote it
    std::vector<TAccountFigure> figures;  // names as the user wrote them (one level of escaping undone)
};

//! Reads the bytes of an intermediate file as the tax-filing product must be able to: the
//! declaration, a CP932 body with no character outside CP932 written as a character reference,
//! REPORT with SYSTEM, BASIC and DATA in that order and nothing after it, no document type,
//! comment or processing instruction, SYSTEM and BASIC with their elements, every counter of
//! KANJYOKAMOKU and HOJYOKAMOKU running from 1 in order, every code and name present and every balance a
//! whole number of yen that a balance can be (or empty for nothing).
TFileVerdict VerifyIntermediateFile(const std::string& bytes);

//! The same for the open file `fd`, read from its start in pieces (the file is never held whole)
//! and never beyond kIntermediateFileLimit bytes.
TFileVerdict VerifyIntermediateFile(int fd);

//! The file an export is about to replace, read back as it stands; none when there is none. A link
//! or anything but a regular file is neither followed nor read, and says so in readError.
std::optional<TFileVerdict> ReadEarlierFile(const std::string& path);

}  // namespace rendo
