// The figures' writers on any codes, names and balances: the table sends a terminal nothing but
// printable text and line breaks; the CSV reads back cell for cell, with every text that a
// spreadsheet would run neutralised and every balance a plain number; the JSON parses back to the
// same codes, names and balances.
//
// Input: one byte whose bits make entries sub-accounts, eight balances of eight bytes each, then
// the codes and names cut at NUL bytes.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FiguresText.h"
#include "FuzzSupport.h"

using namespace rendo;

namespace {

// Aborting makes the fuzzer record the input as a crash.
void Check(bool condition) {
    if (!condition) std::abort();
}

//! One row of the CSV per line, its cells unquoted.
std::vector<std::vector<std::string>> CsvRows(std::string_view text) {
    // Parsing starts with one row holding one empty cell; each comma opens a cell and each CRLF
    // opens a row. So a text ending in CRLF leaves an empty last row, which is required and then
    // removed.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    for (size_t i = 0; i < text.size();) {
        std::string& cell = rows.back().back();
        // A quote opens a quoted cell only at the start of a cell, and a doubled quote inside
        // reads as one quote. For example, "a""b" reads as a"b.
        if (cell.empty() && text[i] == '"') {
            for (++i;; ++i) {
                Check(i < text.size());
                if (text[i] == '"' && (i + 1 >= text.size() || text[i + 1] != '"')) break;
                if (text[i] == '"') ++i;
                cell += text[i];
            }
            ++i;
            // After the closing quote, only the end of the text, a comma or CRLF may follow.
            Check(i == text.size() || text[i] == ',' || text.substr(i, 2) == "\r\n");
        } else if (text[i] == ',') {
            rows.back().emplace_back();
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            rows.emplace_back(1);
            i += 2;
        } else {
            // An unquoted cell may contain no quote, CR or LF.
            Check(text[i] != '"' && text[i] != '\r' && text[i] != '\n');
            cell += text[i++];
        }
    }
    Check(rows.back().size() == 1 && rows.back()[0].empty());  // the last line ends with its line break
    rows.pop_back();
    return rows;
}

//! A JSON value: a string or number as its text, an array or an object with its members.
struct TJson {
    std::string text;
    // Keys run parallel to members, index for index.
    std::vector<std::string> keys;  // an array's items have empty keys
    std::vector<TJson> members;
};

// This strict reader accepts only the forms the writer is expected to use. Blanks are spaces and
// newlines, numbers are an optional minus and digits, and there is no true, false or null.
class TJsonReader {
public:
    explicit TJsonReader(std::string_view s) : s_(s) {}
    TJson Document() {
        TJson v = Value();
        Blank();
        Check(i_ == s_.size());
        return v;
    }

private:
    void Blank() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n')) ++i_;
    }
    char Next() {
        Check(i_ < s_.size());
        return s_[i_++];
    }
    std::string String() {
        Check(Next() == '"');
        std::string out;
        for (char c; (c = Next()) != '"';) {
            // Raw bytes below 0x20 must reach the reader escaped.
            Check(static_cast<unsigned char>(c) >= 0x20);
            if (c != '\\') {
                out += c;
                continue;
            }
            switch (c = Next()) {
                case '"': case '\\': case '/': out += c; break;
                case 'u': {
                    const std::string hex(s_.substr(i_, 4));
                    Check(hex.size() == 4 && hex.starts_with("00"));  // only control characters are escaped
                    out += static_cast<char>(std::stoi(hex, nullptr, 16));
                    i_ += 4;
                    break;
                }
                default: Check(false);
            }
        }
        return out;
    }
    TJson Value() {
        Blank();
        TJson v;
        Check(i_ < s_.size());
        if (s_[i_] == '"') {
            v.text = String();
        } else if (s_[i_] == '[' || s_[i_] == '{') {
            const bool object = Next() == '{';
            Blank();
            // An empty array or object closes straight away with no members.
            if (s_.substr(i_, 1) == (object ? "}" : "]")) {
                ++i_;
                return v;
            }
            for (;;) {
                Blank();
                std::string key;
                if (object) {
                    key = String();
                    Blank();
                    Check(Next() == ':');
                }
                // Array items get an empty key, so keys and members stay paired.
                v.keys.push_back(key);
                v.members.push_back(Value());
                Blank();
                const char c = Next();
                if (c == (object ? '}' : ']')) break;
                Check(c == ',');
            }
        } else {
            if (s_[i_] == '-') v.text += Next();
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') v.text += Next();
            // A lone minus or an empty text is not a number.
            Check(!v.text.empty() && v.text != "-");
        }
        return v;
    }

    std::string_view s_;
    size_t i_ = 0;
};

// The key is checked at a fixed position, so the writer's member order is part of what is tested.
const TJson& Member(const TJson& object, const std::string& key, size_t at) {
    Check(at < object.members.size() && object.keys[at] == key);
    return object.members[at];
}

//! What a spreadsheet would run: the cell must not start like this.
bool LikeAFormula(std::string_view cell) {
    // A text counts as formula-like when its first character is =, +, -, @, a tab or CR.
    return !cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos;
}

// Gives the cell expected for a text: formula-like text gets a leading apostrophe. For example,
// "=SUM" becomes "'=SUM", and "-5" becomes "'-5".
std::string Cell(const std::string& text) { return LikeAFormula(text) ? "'" + text : text; }

void CheckTable(const std::string& table, size_t lines, const std::vector<std::string>& balances) {
    // None of these byte sequences may appear anywhere in the table.
    static const char* const hidden[] = {"\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",
                                         "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9", "\xD8\x9C",
                                         "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    for (const char* h : hidden) Check(table.find(h) == std::string::npos);
    for (size_t i = 0; i < table.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(table[i]);
        // Bytes below 0x20 other than newline are rejected, as are 0x7F and the two-byte sequences
        // that start with 0xC2 followed by a byte below 0xA0.
        Check(c >= 0x20 || c == '\n');
        Check(c != 0x7F);
        Check(!(c == 0xC2 && i + 1 < table.size() && static_cast<unsigned char>(table[i + 1]) < 0xA0));
    }
    std::vector<std::string> rows;
    // Only newline-terminated lines are collected, so text after the last newline is not counted.
    for (size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(table.substr(at, end - at));
    // The table holds one header line and one line per entry, account or sub-account. Each entry's
    // line must end with a space and its balance.
    Check(rows.size() == lines + 1);
    for (size_t i = 0; i < balances.size(); ++i) Check(rows[i + 1].ends_with(" " + balances[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t shape = in.Byte();
    std::vector<Money> balances;
    for (int k = 0; k < 8; ++k) {
        uint64_t raw = 0;
        // Four words make one 64-bit raw value, first word most significant, so any value,
        // negatives included, reaches FromRaw.
        for (int w = 0; w < 4; ++w) raw = (raw << 16) | in.Word();
        balances.push_back(Money::FromRaw(static_cast<int64_t>(raw)));
    }
    std::vector<std::string> texts;
    std::string_view rest = in.Rest();
    // Texts are split at each NUL, and the last piece is kept even when empty, so n NULs give n +
    // 1 texts.
    for (size_t nul; (nul = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(nul + 1))
        texts.emplace_back(rest.substr(0, nul));
    texts.emplace_back(rest);

    std::vector<TAccountFigure> figures;
    std::vector<std::string> shownBalances;
    // Texts pair up as code and name, at most eight entries, and an unpaired last text is dropped.
    // For example, with shape 0b10 and four texts, the second pair becomes a sub-account of the
    // first.
    for (size_t k = 0; k + 1 < texts.size() && k < 16; k += 2) {
        // Entry k/2 takes balance k/2. The modulo keeps the index in range, since k/2 is at most
        // seven.
        const Money balance = balances[(k / 2) % balances.size()];
        if (((shape >> (k / 2 % 8)) & 1) && !figures.empty())
            figures.back().subs.push_back({texts[k], texts[k + 1], balance});
        else
            figures.push_back({texts[k], texts[k + 1], 1, "B", balance, {}});
        // Shown balances follow table order: each account, then its sub-accounts.
        shownBalances.push_back(YenText(balance));
    }

    CheckTable(FormatFigures(figures, TFiguresFormat::Text), shownBalances.size(), shownBalances);

    const std::string csv = FormatFigures(figures, TFiguresFormat::Csv);
    // The CSV starts with the three-byte UTF-8 byte order mark, which is skipped before parsing.
    Check(csv.starts_with("\xEF\xBB\xBF"));
    const std::vector<std::vector<std::string>> rows = CsvRows(std::string_view(csv).substr(3));
    // The first row is the header, and each entry gets one row after it.
    Check(rows.size() == shownBalances.size() + 1);
    size_t r = 1;
    for (const TAccountFigure& a : figures) {
        // An account row leaves the sub-code cell empty. The balance cell must equal YenText
        // exactly and is not run through Cell, so the balance column is outside the formula check
        // below.
        Check(rows[r] == (std::vector<std::string>{Cell(a.code), "", Cell(a.name), YenText(a.balance)}));
        ++r;
        for (const TSubFigure& s : a.subs) {
            Check(rows[r] == (std::vector<std::string>{Cell(a.code), Cell(s.code), Cell(s.name), YenText(s.balance)}));
            ++r;
        }
    }
    // Only the code, sub-code and name columns must never look like formulas.
    for (size_t i = 1; i < rows.size(); ++i)
        for (size_t c = 0; c < 3; ++c) Check(!LikeAFormula(rows[i][c]));

    const TJson json = TJsonReader(FormatFigures(figures, TFiguresFormat::Json)).Document();
    // The document must be an object whose first member is "accounts".
    const TJson& accounts = Member(json, "accounts", 0);
    Check(accounts.members.size() == figures.size());
    for (size_t i = 0; i < figures.size(); ++i) {
        const TJson& a = accounts.members[i];
        Check(Member(a, "code", 0).text == figures[i].code && Member(a, "name", 1).text == figures[i].name);
        Check(Member(a, "balance", 2).text == YenText(figures[i].balance));
        // Each account must carry "subAccounts" as its fourth member, even when it is an empty
        // array.
        const TJson& subs = Member(a, "subAccounts", 3);
        Check(subs.members.size() == figures[i].subs.size());
        for (size_t k = 0; k < subs.members.size(); ++k) {
            const TJson& s = subs.members[k];
            const TSubFigure& f = figures[i].subs[k];
            Check(Member(s, "code", 0).text == f.code && Member(s, "name", 1).text == f.name);
            // The balance read back as number text must equal YenText of the same amount.
            Check(Member(s, "balance", 2).text == YenText(f.balance));
        }
    }
    return 0;
}
