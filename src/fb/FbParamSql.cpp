/*
 * Scans a statement once, left to right, and copies string literals, quoted identifiers and both
 * kinds of comment unchanged. Each `:NAME` that does not follow a name character is rewritten as
 * "?". Names are upper-cased and kept once each, in order of first use. Each marker records the
 * index of its name, so a caller binds one value and it reaches every marker that uses that name.
 */
#include "FbParamSql.h"

#include <algorithm>
#include <cctype>

namespace rendo {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

ParsedSql ParseNamedParams(const std::string& sql) {
    ParsedSql out;
    out.text.reserve(sql.size());
    size_t i = 0;
    const size_t n = sql.size();
    auto copyUntil = [&](size_t end) {
        out.text.append(sql, i, end - i);
        i = end;
    };
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            // Quotes are escaped by doubling, which this scan treats as two adjacent literals.
            size_t close = sql.find(c, i + 1);
            // An unterminated quote copies the rest of the text, so nothing after it is taken as a
            // parameter.
            copyUntil(close == std::string::npos ? n : close + 1);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t eol = sql.find('\n', i);
            // The line comment is copied up to, but not including, its newline, which the
            // plain-character branch then copies.
            copyUntil(eol == std::string::npos ? n : eol);
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t close = sql.find("*/", i + 2);
            copyUntil(close == std::string::npos ? n : close + 2);
        } else if (c == ':' && i + 1 < n && IsNameStart(sql[i + 1]) && (i == 0 || !IsNameChar(sql[i - 1]))) {
            size_t end = i + 1;
            while (end < n && IsNameChar(sql[end])) ++end;
            std::string name = Upper(sql.substr(i + 1, end - i - 1));
            // A linear search over the names seen so far. For example ":a, :B, :a" gives names {A,
            // B} and positions {0, 1, 0}.
            auto found = std::find(out.names.begin(), out.names.end(), name);
            if (found == out.names.end()) {
                out.names.push_back(name);
                found = out.names.end() - 1;
            }
            out.positions.push_back(static_cast<size_t>(found - out.names.begin()));
            out.text += '?';
            i = end;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

}  // namespace rendo
