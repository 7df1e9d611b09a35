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

}  // namespace rendo
