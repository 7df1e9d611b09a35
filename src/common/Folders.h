#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rendo {

// Paths use the native delimiter "/". Folder values that come from settings files written for the
// accounting product ("orvane\tessorzaimu", "\tessorzaimu\data") go through NormalisePath first.

//! Every "\" of a path taken from a settings file replaced by "/".
std::string NormalisePath(std::string_view path);

//! The path without a trailing "/" (the root folder "/" stays as it is).
std::string ExcludeTrailingBackslash(std::string_view path);
//! The path with one trailing "/".
std::string IncludeTrailingBackslash(std::string_view path);
//! The folder part of a file path, without a trailing "/".
std::string ExtractFileDir(std::string_view path);

//! True when the folder exists afterwards; creates it with every missing parent. An empty path
//! gives false. Errors of the file system other than a refused creation pass to the caller.
bool EnsureFolder(std::string_view folder);

//! The folder of the running program.
std::string GetProgramFolder();
//! The system folder; empty when the system gives none.
std::string GetSystemFolder();
//! The user's documents folder; the program's folder when the system gives none.
std::string GetDocumentsFolder();
//! The machine-wide (common) or the user's application-data folder; the program's folder when the
//! system gives none.
std::string GetAppDataFolder(bool common);
//! "desktop" or "mydocument" (any letter case); empty text for any other name.
std::string GetNamedFolder(std::string_view name);
//! The folder named by TEMP when it exists, else `defaultFolder` unchanged.
std::string GetTempFolder(const std::string& defaultFolder);

//! Direct subfolders of `folder` in name order: names when mode is 1, full paths otherwise.
//! Empty when the folder text is blank or the folder does not exist.
std::vector<std::string> ListSubfolders(std::string_view folder, int mode);

//! Network paths need no translation here: the path comes back unchanged.
std::string GetUniversalPath(std::string_view path);
//! The path to hand to tools that need a short form; throws std::runtime_error
//! "ファイルが見つかりません。" when it does not exist.
std::string GetShortPath(std::string_view path);

}  // namespace rendo
