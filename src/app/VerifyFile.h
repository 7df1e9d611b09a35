#pragma once
#include <ostream>
#include <string>

#include "FiguresText.h"

namespace rendo {

//! rendo-export --verify: reads the intermediate file `path` back and prints its figures to `out`
//! in `format`; faults, refusals and the closing summary go to `err`. Only a regular file is read
//! (a device, a pipe or a socket never blocks or feeds the reader). Returns the exit status: 0 for
//! a sound file, 2 otherwise.
int VerifyFile(const std::string& path, TFiguresFormat format, std::ostream& out, std::ostream& err);

//! rendo-export --verify NEW --against OLD: reads both files back as VerifyFile does and prints to
//! `out` what changed from `oldPath` to `path` (header fields, accounts and sub-accounts by code) in
//! `format`. Returns 0 when they hold the same, 1 when they differ, 2 when either is faulty.
int VerifyAgainst(const std::string& path, const std::string& oldPath, TFiguresFormat format, std::ostream& out,
                  std::ostream& err);

}  // namespace rendo
