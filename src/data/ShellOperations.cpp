/*
 * Checks paths against root and system folders and carries out file operations with
 * std::filesystem. IsSafeFolder normalises a path and compares it with drive roots, a fixed list
 * of top-level folders and the system folder. ShellRemove and ShellCopy refuse any path it rejects
 * with a message through the session context. Otherwise they delete, rename, move or copy, and any
 * exception becomes a false result.
 */
#include "ShellOperations.h"

#include <filesystem>

#include "DbErrorReport.h"
#include "Folders.h"
#include "MessageBox.h"
#include "TextRoutines.h"

namespace fs = std::filesystem;

namespace rendo {

namespace {

bool IsDriveRoot(const std::string& p) {
    // Examples: "C:", "c:\" and "D:/" are drive roots; "C:\x" is longer than three characters and
    // is not.
    if (p.size() < 2 || p.size() > 3 || p[1] != ':') return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    return letter >= 'A' && letter <= 'Z' && (p.size() == 2 || p[2] == '\\' || p[2] == '/');
}

}  // namespace

bool IsSafeFolder(const std::string& path) {
    if (path.find_first_not_of(" \t") == std::string::npos) return false;
    if (IsDriveRoot(path)) return false;
    // "/usr/../" is the root folder too.
    std::string p = fs::path(NormalisePath(path)).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // "." is what a path such as "a/.." normalises to.
    if (p.empty() || p == "/" || p == ".") return false;
    static const char* const kSystemFolders[] = {"/bin", "/boot", "/dev",  "/etc",  "/home", "/lib", "/lib32",
                                                 "/lib64", "/libx32", "/media", "/mnt", "/opt", "/proc", "/root",
                                                 "/run", "/sbin", "/srv", "/sys", "/tmp", "/usr", "/var"};
    // Only exact matches are refused, so "/usr/local" passes.
    for (const char* s : kSystemFolders)
        if (p == s) return false;
    const std::string system = ExcludeTrailingBackslash(GetSystemFolder());
    // The comparison ignores ASCII case.
    if (!system.empty() && UpperAscii(p) == UpperAscii(system)) return false;
    return true;
}

bool ShellRemove(const TSessionContext& ctx, const std::string& path, int operation, bool /*allowUndo*/, bool showErrors, const std::string& newName) {
    // Any other operation code returns false without a message.
    if (operation != 3 && operation != 4) return false;
    if (!IsSafeFolder(path)) {
        ShowCommaMessage(ctx, std::string(operation == 3 ? "ルート・システムディレクトリは、削除できません。"
                                                    : "ルート・システムディレクトリは、変更できません。") +
                         "<" + path + "> ");
        return false;
    }
    try {
        if (operation == 3) {
            // remove_all on a path that does not exist removes nothing and still counts as
            // success.
            fs::remove_all(path);
        } else {
            // This throw lands in the catch below, so an unsafe new name is shown only when
            // showErrors is set.
            if (newName.empty() || !IsSafeFolder(newName)) throw std::runtime_error("rename needs a safe new name: " + path);
            fs::rename(path, newName);
        }
        return true;
    } catch (const std::exception& e) {
        if (showErrors) ctx.Show(MsgKind::Error, e.what());
        return false;
    }
}

bool ShellCopy(const TSessionContext& ctx, const std::string& source, const std::string& target, int operation) {
    if (operation != 1 && operation != 2) return false;
    if (!IsSafeFolder(source) || !IsSafeFolder(target)) {
        ShowCommaMessage(ctx, "指定ディレクトリ[" + source + "->" + target + "]の複写・移動はできません。 ");
        return false;
    }
    try {
        fs::path to = target;
        // Example: source "/data/a" and an existing folder "/backup" give the target "/backup/a".
        if (fs::is_directory(to)) to /= fs::path(ExcludeTrailingBackslash(source)).filename();
        if (operation == 1) {
            std::error_code ec;
            // A failed rename is not an error here; the move falls through to copy and then
            // remove.
            fs::rename(source, to, ec);
            if (!ec) return true;  // another file system: copy, then remove
        }
        if (fs::is_directory(source)) {
            fs::create_directories(to);
            fs::copy(source, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        } else {
            if (!to.parent_path().empty()) fs::create_directories(to.parent_path());
            fs::copy_file(source, to, fs::copy_options::overwrite_existing);
        }
        // The source is removed only after the copy above has succeeded, since a throw skips this
        // line.
        if (operation == 1) fs::remove_all(source);
        return true;
    } catch (const std::exception& e) {
        // Unlike ShellRemove, errors here are always shown.
        ctx.Show(MsgKind::Error, e.what());
        return false;
    }
}

}  // namespace rendo
