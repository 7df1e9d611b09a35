/*
 * Stores registry keys as sections of an initialisation file: each section name is a full key path
 * such as SOFTWARE\A\B, and its entries are that key's values. Every lookup scans the section list
 * and compares paths without regard to ASCII case after stripping outer backslashes. A parent key
 * therefore exists only through the sections below it.
 */
#include "RegistryFile.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace rendo {
namespace {

std::string NormaliseKey(const std::string& key) {
    size_t b = 0, e = key.size();
    while (b < e && key[b] == '\\') ++b;
    while (e > b && key[e - 1] == '\\') --e;
    return key.substr(b, e - b);
}

//! The text after "key\" when `path` lies below `key`; `key` empty is the hive's root.
std::optional<std::string> BelowKey(const std::string& path, const std::string& key) {
    if (key.empty()) return path.empty() ? std::nullopt : std::optional<std::string>(path);
    // Example: the path "SOFTWARE\A\B" below the key "SOFTWARE" gives "A\B", while "SOFTWAREX"
    // gives nothing.
    if (path.size() <= key.size() + 1 || path[key.size()] != '\\') return std::nullopt;
    if (!SameTextAscii(path.substr(0, key.size()), key)) return std::nullopt;
    return path.substr(key.size() + 1);
}

}  // namespace

std::string LocalMachineRegistryPath() {
    const char* v = std::getenv("RENDO_HKLM");
    // A non-empty RENDO_HKLM overrides the default path; an empty one is ignored.
    return v && *v ? v : "/etc/rendo/hklm.reg";
}

std::unique_ptr<IRegistry> OpenLocalMachineRegistry() {
    return std::make_unique<RegistryFile>(LocalMachineRegistryPath());
}

RegistryFile::RegistryFile(std::string path) : ini_(std::move(path)) {}

std::optional<std::string> RegistryFile::SectionOf(const std::string& key) const {
    std::string k = NormaliseKey(key);
    for (const auto& s : ini_.ReadSections())
        if (SameTextAscii(NormaliseKey(s), k)) return s;
    return std::nullopt;
}

bool RegistryFile::KeyExists(const std::string& key) const {
    std::string k = NormaliseKey(key);
    // The root always exists; any other key exists when a section names it or lies below it.
    if (k.empty()) return true;
    for (const auto& s : ini_.ReadSections()) {
        std::string n = NormaliseKey(s);
        if (SameTextAscii(n, k) || BelowKey(n, k)) return true;
    }
    return false;
}

std::vector<std::string> RegistryFile::SubKeyNames(const std::string& key) const {
    std::string k = NormaliseKey(key);
    std::vector<std::string> names;
    for (const auto& s : ini_.ReadSections()) {
        auto rest = BelowKey(NormaliseKey(s), k);
        if (!rest) continue;
        std::string child = rest->substr(0, rest->find('\\'));
        // A doubled backslash leaves an empty first component, which is skipped; each child is
        // listed once, in section order.
        if (child.empty()) continue;
        bool known = false;
        for (const auto& n : names) known = known || SameTextAscii(n, child);
        if (!known) names.push_back(child);
    }
    return names;
}

std::optional<std::string> RegistryFile::ReadString(const std::string& key, const std::string& name) const {
    auto section = SectionOf(key);
    // ValueExists tells an empty value from a missing one, which ReadString's default alone
    // cannot.
    if (!section || !ini_.ValueExists(*section, name)) return std::nullopt;
    return ini_.ReadString(*section, name, "");
}

std::optional<int32_t> RegistryFile::ReadInteger(const std::string& key, const std::string& name) const {
    auto text = ReadString(key, name);
    if (!text || text->empty()) return std::nullopt;
    int32_t n = 0;
    const char* b = text->data();
    const char* e = b + text->size();
    // from_chars reads decimal only, so "0x10", "+5" or a number outside int32 gives nothing.
    auto [end, ec] = std::from_chars(b, e, n);
    if (ec != std::errc() || end != e) return std::nullopt;
    return n;
}

void RegistryFile::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    if (NormaliseKey(key).empty() || name.empty())
        throw std::invalid_argument("registry value without a key or a name in " + FileName());
    // An existing section keeps its spelling; otherwise the normalised key becomes a new section.
    ini_.WriteString(SectionOf(key).value_or(NormaliseKey(key)), name, value);
}

void RegistryFile::WriteInteger(const std::string& key, const std::string& name, int32_t value) {
    WriteString(key, name, std::to_string(value));
}

}  // namespace rendo
