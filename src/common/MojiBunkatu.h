#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rendo {

using TMojiArray = std::vector<std::string>;

//! Splits delimited text the way the accounting product's settings and version texts are written:
//! blanks and control characters separate items as well as the delimiter, and an item in double
//! quotes keeps its delimiters and blanks ("" inside it is one quote).
class TMojiBunkatu {
public:
    TMojiBunkatu() = default;

    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char delimiter) { delimiter_ = delimiter; }

    //! Replaces the items by those of `text`; there is always at least one item afterwards.
    void Split(std::string_view text);
    //! The item at a 0-based index, or empty text outside 0 .. Count() - 1.
    std::string GetItem(int index) const;
    void ClearItems() { items_.clear(); }

    int Count() const { return static_cast<int>(items_.size()); }
    const TMojiArray& Items() const { return items_; }

private:
    char delimiter_ = ',';
    TMojiArray items_;
};

//! Field `n` (1-based) of `text` when every `delimiter` and every line break separates fields;
//! empty text when there is no such field.
std::string GetDelimitedField(std::string_view text, std::string_view delimiter, int n);

//! The lines of a text: CR, LF or CR LF end a line, and a break at the very end starts no new line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace rendo
