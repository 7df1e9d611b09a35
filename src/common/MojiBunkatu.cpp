#include "MojiBunkatu.h"

namespace rendo {
namespace {

// NUL is a control character like the others: a text read from a file may hold one, and an item
// can neither start nor go on at it.
bool IsBlank(unsigned char c) { return c <= 32; }

// Bytes of the UTF-8 character that starts with `c`. Multi-byte characters are stepped over whole,
// so none of their bytes is ever taken for a delimiter.
size_t CharLength(unsigned char c) {
    if (c < 0xC0) return 1;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    return 4;
}

}  // namespace

void TMojiBunkatu::Split(std::string_view text) {
    items_.clear();
    const auto delim = static_cast<unsigned char>(delimiter_);
    const size_t n = text.size();
    auto at = [&](size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };

    size_t p = 0;
    while (p < n && IsBlank(at(p))) ++p;
    while (p < n) {
        std::string item;
        if (at(p) == '"') {
            ++p;
            while (p < n) {
                if (at(p) == '"') {
                    if (at(p + 1) == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            size_t start = p;
            while (p < n && at(p) > 32 && at(p) != delim) p += CharLength(at(p));
            if (p > n) p = n;
            item.assign(text.substr(start, p - start));
        }
        items_.push_back(std::move(item));
        while (p < n && IsBlank(at(p))) ++p;
        if (p < n && at(p) == delim) {
            if (p + 1 == n) items_.emplace_back();
            do {
                ++p;
            } while (p < n && IsBlank(at(p)));
        }
    }
    if (items_.empty()) items_.emplace_back();
}

std::string TMojiBunkatu::GetItem(int index) const {
    if (index < 0 || index >= Count()) return {};
    return items_[static_cast<size_t>(index)];
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < text.size()) {
        size_t end = text.find_first_of("\r\n", p);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(p, end - p));
        p = end;
        if (p < text.size() && text[p] == '\r') ++p;
        if (p < text.size() && text[p] == '\n') ++p;
    }
    return lines;
}

std::string GetDelimitedField(std::string_view text, std::string_view delimiter, int n) {
    std::string joined;
    if (delimiter.empty()) {
        joined.assign(text);
    } else {
        size_t p = 0;
        for (;;) {
            size_t hit = text.find(delimiter, p);
            if (hit == std::string_view::npos) break;
            joined.append(text.substr(p, hit - p));
            joined += '\n';
            p = hit + delimiter.size();
        }
        joined.append(text.substr(p));
    }
    std::vector<std::string> lines = SplitLines(joined);
    if (n < 1 || n > static_cast<int>(lines.size())) return {};
    return lines[static_cast<size_t>(n - 1)];
}

}  // namespace rendo
