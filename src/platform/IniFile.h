#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rendo {

//! A Windows-style initialisation file: "[Section]" headers and "Key=Value" lines, section and key
//! names compared without regard to case, stored as CP932. Lines the program does not know
//! (other sections, other keys, comments) are kept as they were when the file is written back.
//! Writes go to disk at once (WriteThrough, as the platform's own initialisation-file calls do) or
//! on UpdateFile (Buffered); either way the file is replaced atomically.
class IniFile {
public:
    enum class Mode { WriteThrough, Buffered };

    //! Loads `path` when it exists; a missing file is an empty one. Throws EncodingError when the
    //! file is not CP932 text.
    explicit IniFile(std::string path, Mode mode = Mode::WriteThrough);

    const std::string& FileName() const { return path_; }

    //! The file holds a secret: every write leaves it readable and writable by its owner only,
    //! whatever mode it had before. A file that others may read is written so even when nothing
    //! else changes (at once in WriteThrough mode, else on UpdateFile).
    void KeepPrivate();

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    //! Names of all sections, in file order.
    std::vector<std::string> ReadSections() const;
    //! Keys of a section, in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    //! "Key=Value" lines of a section, in file order.
    std::vector<std::string> ReadSectionValues(const std::string& section) const;
    //! Replaces a whole section by "Key=Value" lines (created at the end when missing).
    void WriteSectionValues(const std::string& section, const std::vector<std::string>& lines);

    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    //! Writes pending changes (a no-op when nothing changed). Throws std::runtime_error on failure.
    void UpdateFile();

private:
    struct Line {
        std::string text;  // the raw line for comments and blank lines
        std::string key;   // empty for non-entries
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    Section* Find(const std::string& section);
    const Section* Find(const std::string& section) const;
    const Line* FindKey(const Section& s, const std::string& key) const;
    Section& Obtain(const std::string& section);
    void Changed();
    std::string Serialise() const;

    std::string path_;
    Mode mode_;
    std::vector<Line> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    bool dirty_ = false;
    bool loaded_ = false;  // the file existed and was read
    bool private_ = false;
};

//! Case-insensitive comparison of ASCII letters (the rule for section and key names).
bool SameTextAscii(const std::string& a, const std::string& b);

}  // namespace rendo
