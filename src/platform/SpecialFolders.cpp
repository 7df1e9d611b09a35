/*
 * Answers each folder and name question from the environment first, then from the desktop's
 * user-dirs.dirs file, the password database or /proc, and returns empty text when none of them
 * answers. DocumentsFolder and DesktopFolder go through UserDir, which calls HomeFolder to expand
 * $HOME. Nothing is cached, so each call reads the environment and files again.
 */
#include "SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace rendo {
namespace {

// An unset variable and an empty one both give empty text, so callers need to test only empty().
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Reads one entry of ~/.config/user-dirs.dirs, the file in which desktops record the user's
// documents and desktop folders (XDG_DOCUMENTS_DIR="$HOME/Dokumente").
std::string UserDir(const char* key) {
    // A variable of the same name as the file's key, such as XDG_DESKTOP_DIR, takes precedence
    // over the file.
    std::string fromEnv = Env(key);
    if (!fromEnv.empty()) return fromEnv;
    std::string home = HomeFolder();
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty()) {
        // With neither XDG_CONFIG_HOME nor a home folder there is no file to look in.
        if (home.empty()) return {};
        config = home + "/.config";
    }
    // A missing file leaves the stream failed, so the loop reads nothing and empty text comes
    // back.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = std::string(key) + "=";
    while (std::getline(in, line)) {
        // Only lines that start exactly with "KEY=" count, and the first of them decides.
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string value = line.substr(prefix.size());
        // Quotes come off only when both ends have one: "\"$HOME/Docs\"" becomes $HOME/Docs.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: with home /home/a, "$HOME/Docs" gives /home/a/Docs,
        // while other variables stay as written.
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        // A folder equal to home means the desktop does not use one of its own.
        if (value.empty() || value == home || value == home + "/") return {};
        return value;
    }
    return {};
}

}  // namespace

std::string CommonAppDataFolder() {
    // A variable that is set but empty gives empty text, not /var/lib.
    if (const char* v = std::getenv("RENDO_COMMON_APPDATA")) return v;
    return "/var/lib";
}

std::string UserAppDataFolder() {
    std::string v = Env("XDG_DATA_HOME");
    if (!v.empty()) return v;
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string DocumentsFolder() {
    std::string v = Env("RENDO_DOCUMENTS");
    if (!v.empty()) return v;
    v = UserDir("XDG_DOCUMENTS_DIR");
    if (!v.empty()) return v;
    return HomeFolder();
}

std::string DesktopFolder() {
    std::string v = UserDir("XDG_DESKTOP_DIR");
    return v.empty() ? HomeFolder() : v;
}

std::string HomeFolder() {
    std::string v = Env("HOME");
    if (!v.empty()) return v;
    // The buffer holds the strings of the password entry; if it is too small, getpwuid_r fails and
    // empty text is returned.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r can succeed without finding the user and leave `found` null, hence that check.
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string TempVariable() { return Env("TEMP"); }

std::string SystemFolder() { return "/"; }

std::string ComputerName() {
    char name[HOST_NAME_MAX + 1] = {};
    // A truncated name need not end in a terminator; the zeroed buffer with one byte held back
    // keeps the last byte zero.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string LoginUserName() {
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The password database comes before the environment here, the reverse of HomeFolder; LOGNAME,
    // then USER, are read only when there is no entry.
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    std::string v = Env("LOGNAME");
    return v.empty() ? Env("USER") : v;
}

std::string ProgramFilePath() {
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink writes no terminator, so the returned count gives the length; a count of zero or
    // less, as without /proc, gives empty text.
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string ProgramFilePath(const char* argv0) {
    std::string self = ProgramFilePath();
    if (self.empty() && argv0 != nullptr) {
        std::error_code ec;
        // A relative argv0 is resolved against the current folder, and errors go to `ec` instead
        // of throwing.
        self = std::filesystem::absolute(argv0, ec).string();
    }
    return self;
}

}  // namespace rendo
