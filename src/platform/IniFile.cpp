/*
 * Reads and writes a sectioned Key=Value text file while keeping the lines it does not parse. The
 * constructor decodes the file from CP932 and splits it into a preamble and sections of Line
 * records. Each Line keeps its raw text, and a line that parses as an entry also gets a trimmed
 * key and value. Lookups find the first section and key that match without regard to ASCII case.
 * Writes edit those records and call Changed, and UpdateFile serialises the preamble and then the
 * sections with CRLF endings before handing the CP932 bytes to WriteFileAtomically.
 */
#include "IniFile.h"

#include <sys/stat.h>

#include <cstdlib>

#include "AtomicFile.h"
#include "Cp932.h"

namespace rendo {
namespace {

// Only spaces and tabs are stripped from either end; other whitespace stays part of the text.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// A name or value is one line: a line break in a text from elsewhere (a company name in a
// database) would otherwise write a key or section of its own choosing into the file. Each CR, LF
// and NUL becomes a space, so the text keeps its length and its words stay apart.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return text;
}

}  // namespace

// Only a to z are folded, so "Abc" matches "aBC", while every other byte, including each byte of a
// CP932 character, must be equal; texts of different lengths never match.
bool SameTextAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// A file that cannot be read leaves the object empty with loaded_ false, which KeepPrivate relies
// on.
IniFile::IniFile(std::string path, Mode mode) : path_(std::move(path)), mode_(mode) {
    std::string bytes;
    if (!ReadWholeFile(path_, bytes)) return;
    std::string text = FromCp932(bytes, path_);
    loaded_ = true;
    size_t pos = 0;
    Section* current = nullptr;
    while (pos < text.size()) {
        // A CR, an LF or a CR LF pair each end one line, so "a\r\nb" gives two lines rather than
        // an empty one between them.
        size_t end = text.find_first_of("\r\n", pos);
        std::string raw = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (end == std::string::npos) {
            pos = text.size();
        } else {
            pos = end + 1;
            if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        }
        std::string t = Trim(raw);
        // A trimmed line in brackets starts a section, and its name is trimmed again, so "[ Db ]"
        // is named Db; the header is written back as "[name]", and a duplicate header makes a
        // second section that lookups never reach.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            sections_.push_back({Trim(t.substr(1, t.size() - 2)), {}});
            // current is taken again after every push_back, so growing sections_ never leaves it
            // pointing into reallocated storage.
            current = &sections_.back();
            continue;
        }
        Line line{raw, {}, {}};
        auto eq = t.find('=');
        // Comments starting with ';' and lines whose '=' is missing or first stay text-only
        // entries with an empty key, which every lookup skips.
        if (!t.empty() && t[0] != ';' && eq != std::string::npos && eq > 0) {
            line.key = Trim(t.substr(0, eq));
            line.value = Trim(t.substr(eq + 1));
            // One pair of surrounding double quotes is removed, so Name="A B" reads as A B, while
            // the raw text keeps the quotes for rewriting.
            if (line.value.size() >= 2 && line.value.front() == '"' && line.value.back() == '"')
                line.value = line.value.substr(1, line.value.size() - 2);
        }
        (current ? current->lines : preamble_).push_back(std::move(line));
    }
}

IniFile::Section* IniFile::Find(const std::string& section) {
    for (auto& s : sections_)
        if (SameTextAscii(s.name, section)) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::Find(const std::string& section) const {
    for (const auto& s : sections_)
        if (SameTextAscii(s.name, section)) return &s;
    return nullptr;
}

const IniFile::Line* IniFile::FindKey(const Section& s, const std::string& key) const {
    for (const auto& l : s.lines)
        if (!l.key.empty() && SameTextAscii(l.key, key)) return &l;
    return nullptr;
}

IniFile::Section& IniFile::Obtain(const std::string& rawSection) {
    // The caller's section name is made one line before the lookup, so a new section is appended
    // at the end under the cleaned name.
    const std::string section = OneLine(rawSection);
    if (Section* s = Find(section)) return *s;
    sections_.push_back({section, {}});
    return sections_.back();
}

void IniFile::KeepPrivate() {
    private_ = true;
    // Only a file that was read is rewritten: writing one that could not be read would lose it.
    struct stat st {};
    // Masking with 07777 ignores the file-type bits, and a failed stat leaves the object unmarked.
    if (loaded_ && ::stat(path_.c_str(), &st) == 0 && (st.st_mode & 07777) != 0600) Changed();
}

void IniFile::Changed() {
    dirty_ = true;
    // In Buffered mode only dirty_ is set, and the write waits for UpdateFile.
    if (mode_ == Mode::WriteThrough) UpdateFile();
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const Section* s = Find(section);
    if (!s) return def;
    const Line* l = FindKey(*s, key);
    return l ? l->value : def;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    std::string v = ReadString(section, key, "");
    if (v.empty()) return def;
    const char* b = v.c_str();
    char* e = nullptr;
    // A "$" or "0x" prefix selects hexadecimal, otherwise decimal: "$1F" and "0x1F" give 31.
    // Trailing text such as "12a" returns def, and so does a value outside int32, including a huge
    // number that strtoll clamps.
    long long n;
    if (v[0] == '$')
        n = std::strtoll(b + 1, &e, 16);
    else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
        n = std::strtoll(b + 2, &e, 16);
    else
        n = std::strtoll(b, &e, 10);
    if (*e != '\0' || n < INT32_MIN || n > INT32_MAX) return def;
    return static_cast<int32_t>(n);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    // Any nonzero integer reads true, and text that is not an integer gives def, so "2" is true
    // and "yes" gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& rawKey, const std::string& rawValue) {
    const std::string key = OneLine(rawKey);
    const std::string value = OneLine(rawValue);
    Section& s = Obtain(section);
    for (auto& l : s.lines) {
        if (!l.key.empty() && SameTextAscii(l.key, key)) {
            // Writing the value already stored returns before Changed, so it causes no rewrite.
            if (l.value == value) return;
            l.value = value;
            // Clearing the raw text makes Serialise write this entry as key=value instead of the
            // old line.
            l.text.clear();
            Changed();
            return;
        }
    }
    // New keys go after the last entry, so blank lines that separate sections stay at the end.
    size_t at = s.lines.size();
    while (at > 0 && Trim(s.lines[at - 1].text).empty() && s.lines[at - 1].key.empty()) --at;
    // Example: the lines a=1, blank, blank give at 1, so the new key lands right after a=1 with
    // both blank lines still after it.
    s.lines.insert(s.lines.begin() + static_cast<long>(at), Line{{}, key, value});
    Changed();
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const std::string& section) const { return Find(section) != nullptr; }

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    const Section* s = Find(section);
    return s && FindKey(*s, key);
}

std::vector<std::string> IniFile::ReadSections() const {
    std::vector<std::string> out;
    for (const auto& s : sections_) out.push_back(s.name);
    return out;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = Find(section))
        for (const auto& l : s->lines)
            if (!l.key.empty()) out.push_back(l.key);
    return out;
}

std::vector<std::string> IniFile::ReadSectionValues(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = Find(section))
        for (const auto& l : s->lines)
            if (!l.key.empty()) out.push_back(l.key + "=" + l.value);
    return out;
}

void IniFile::WriteSectionValues(const std::string& section, const std::vector<std::string>& lines) {
    Section& s = Obtain(section);
    // Every line of the section is dropped, comments and blank lines included, and Changed runs
    // even when the new lines equal the old ones.
    s.lines.clear();
    for (const auto& raw : lines) {
        auto eq = raw.find('=');
        // Lines without '=' or starting with it are skipped; each kept key and value is made one
        // line and trimmed, but quotes are not stripped here.
        if (eq == std::string::npos || eq == 0) continue;
        s.lines.push_back(Line{{}, Trim(OneLine(raw.substr(0, eq))), Trim(OneLine(raw.substr(eq + 1)))});
    }
    Changed();
}

void IniFile::EraseSection(const std::string& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (SameTextAscii(it->name, section)) {
            // Only the first section of that name is removed; returning at once means the erased
            // iterator is never used again.
            sections_.erase(it);
            Changed();
            return;
        }
    }
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
    Section* s = Find(section);
    if (!s) return;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (!it->key.empty() && SameTextAscii(it->key, key)) {
            // Only the first matching entry is removed, so a duplicate key later in the section
            // stays.
            s->lines.erase(it);
            Changed();
            return;
        }
    }
}

std::string IniFile::Serialise() const {
    std::string out;
    // An entry that still has its raw text is written exactly as read, keeping its spacing and
    // quotes; only new or changed entries become key=value.
    auto put = [&out](const Line& l) {
        if (!l.key.empty() && l.text.empty())
            out += l.key + "=" + l.value;
        else
            out += l.text;
        out += "\r\n";
    };
    for (const auto& l : preamble_) put(l);
    for (const auto& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const auto& l : s.lines) put(l);
    }
    return out;
}

void IniFile::UpdateFile() {
    if (!dirty_) return;
    // dirty_ is cleared only after the write returns, so a throwing write leaves the changes
    // pending for the next UpdateFile.
    WriteFileAtomically(path_, ToCp932(Serialise(), path_), private_ ? std::optional<mode_t>(0600) : std::nullopt);
    dirty_ = false;
}

}  // namespace rendo
