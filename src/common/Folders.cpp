/*
 * Path helpers built on "/" as the delimiter, plus lookups of system folders through the
 * SpecialFolders functions, where an empty answer falls back to the program's folder. File-system
 * checks use error codes; EnsureFolder and GetShortPath are the only ones that throw.
 */
#include "Folders.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "SpecialFolders.h"

namespace rendo {
namespace fs = std::filesystem;

std::string NormalisePath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ExcludeTrailingBackslash(std::string_view path) {
    // Only one trailing "/" is removed: "a//" gives "a/".
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

std::string IncludeTrailingBackslash(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

// A path with no "/" gives empty text, and "/x" gives "/".
std::string ExtractFileDir(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

bool EnsureFolder(std::string_view folder) {
    std::string path = ExcludeTrailingBackslash(folder);
    if (path.empty()) return false;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    if (path == "/") return false;
    fs::create_directories(path, ec);
    // These refusals are swallowed and the final is_directory check decides the result; any other
    // error throws with the path.
    if (ec && ec != std::errc::permission_denied && ec != std::errc::read_only_file_system &&
        ec != std::errc::not_a_directory && ec != std::errc::file_exists)
        throw fs::filesystem_error("フォルダを作成できません。", path, ec);
    return fs::is_directory(path, ec);
}

std::string GetProgramFolder() { return ExtractFileDir(ProgramFilePath()); }

std::string GetSystemFolder() { return SystemFolder(); }

namespace {
std::string OrProgramFolder(std::string folder) {
    folder = ExcludeTrailingBackslash(folder);
    return folder.empty() ? GetProgramFolder() : folder;
}
}  // namespace

std::string GetDocumentsFolder() { return OrProgramFolder(DocumentsFolder()); }

std::string GetAppDataFolder(bool common) {
    return OrProgramFolder(common ? CommonAppDataFolder() : UserAppDataFolder());
}

std::string GetNamedFolder(std::string_view name) {
    std::string lower(name);
    // Only ASCII letters are lowered.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (lower == "desktop") return OrProgramFolder(DesktopFolder());
    if (lower == "mydocument") return GetDocumentsFolder();
    return {};
}

std::string GetTempFolder(const std::string& defaultFolder) {
    std::string temp = TempVariable();
    std::error_code ec;
    // Only the TEMP value loses a trailing "/"; defaultFolder is returned as given.
    if (!temp.empty() && fs::is_directory(temp, ec)) return ExcludeTrailingBackslash(temp);
    return defaultFolder;
}

std::vector<std::string> ListSubfolders(std::string_view folder, int mode) {
    std::vector<std::string> out;
    std::string base = ExcludeTrailingBackslash(folder);
    if (base.find_first_not_of(" \t") == std::string::npos) return out;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return out;
    // An error while reading ends the loop with the names found so far, and an entry whose type
    // cannot be read is skipped.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        std::string name = it->path().filename().string();
        out.push_back(mode == 1 ? name : IncludeTrailingBackslash(base) + name);
    }
    // Sorted by byte order, so capitals come before small letters.
    std::sort(out.begin(), out.end());
    return out;
}

std::string GetUniversalPath(std::string_view path) { return std::string(path); }

std::string GetShortPath(std::string_view path) {
    std::error_code ec;
    // Only checks that the path exists; the text itself comes back unchanged.
    if (path.empty() || !fs::exists(fs::path(path), ec)) throw std::runtime_error("ファイルが見つかりません。");
    return std::string(path);
}

}  // namespace rendo
