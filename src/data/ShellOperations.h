#pragma once
#include <string>

#include "SessionContext.h"

namespace rendo {

//! False for a blank path, the root folder "/", the folders of the system ("/usr", "/etc", ...
//! and the system folder), and drive roots written the Windows way ("C:\", "C:"); true otherwise.
bool IsSafeFolder(const std::string& path);

//! Deletes (operation 3) a file or a whole folder, or renames (operation 4) it to `newName`, when
//! the path is safe; an unsafe path is refused with a message and nothing happens. Errors of the
//! operation are shown when `showErrors`. There is no recycle bin here, so `allowUndo` changes
//! nothing. True on success.
bool ShellRemove(const TSessionContext& ctx, const std::string& path, int operation, bool allowUndo, bool showErrors, const std::string& newName = {});

//! Moves (operation 1) or copies (operation 2) a file or a folder with everything in it; both paths
//! must be safe. A folder target that exists receives the source inside it. Errors are shown.
bool ShellCopy(const TSessionContext& ctx, const std::string& source, const std::string& target, int operation);

}  // namespace rendo
