#pragma once
#include <string>

namespace rendo {

class TFbTransaction;

//! One of the server's file operations ("FEXIST", "DEXIST", "FCOPY", ...) through the procedures
//! of the system database that `tr` belongs to: 1 done or true, 0 not, -1 when the procedure gave no
//! answer. Throws EFbError.
int ServerFileOperation(TFbTransaction& tr, const std::string& operation, const std::string& path1,
                        const std::string& path2 = {});

}  // namespace rendo
