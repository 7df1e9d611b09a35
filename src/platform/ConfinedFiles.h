#pragma once
#include <string>
#include <vector>

namespace rendo {

//! Where confined file operations may reach. Every path must lie in one of `roots` (or be one);
//! what removes, links or replaces a file must lie strictly inside one of `dataSets`. Paths are
//! absolute and judged by their text: ".." is refused, and below the root no link is followed.
struct TFileConfinement {
    std::vector<std::string> roots;
    std::vector<std::string> dataSets;
};

//! `length` letters and digits that nobody can guess, for the names of files made beside others'.
std::string UnguessableText(size_t length);

//! The file operations that a server runs on behalf of its clients and that the rebuild of a data
//! set runs on this computer, all relative to folders opened without following links:
//!   FEXIST, DEXIST        1 when a regular file / a folder (not a link) is there
//!   FREAD                 1 when the file can be opened for reading
//!   MKDIR                 makes the folder and its missing parents (mode 0775)
//!   MKPRIVATE             makes exactly this folder with mode 0700; fails when anything is there
//!   RMDIR, FDEL           removes an empty folder / a regular file inside a data set
//!   FCOPY  from to        copies a regular file; `to` is created whole or not at all, and never
//!                         replaces anything that is there
//!   FLINK  from to        a second name for a regular file inside a data set; never replaces
//!   FREPLACE new old      renames `new` over `old` (both inside a data set) after giving it the
//!                         owner, group and permission bits of `old` (set-id bits dropped); fails
//!                         before anything changes when they cannot be given
//!   FKEEP                 1 when a new file could be given this file's owner and group
//!   FROOM                 1 when the file's file system has room for two more of its size
//! Returns 1 done (or true), 0 not done (or false, or outside the confinement), -1 for an
//! operation it does not know.
int ConfinedFileOperation(const std::string& operation, const std::string& path1, const std::string& path2,
                          const TFileConfinement& where);

}  // namespace rendo
