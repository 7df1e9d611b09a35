#include "FiguresText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace rendo {

std::string CsvField(const std::string& text) {
    // A spreadsheet takes a cell that starts with one of these for a formula (or for the start of
    // one) and runs it; the apostrophe makes it text there. Balances never come here: a negative
    // amount stays a number.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        return CsvField("'" + text);
    // Readers trim blanks at the ends of a field unless it is quoted; a sub-account code may be " ".
    const bool blankEnds = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    if (text.find_first_of(",\"\r\n") == std::string::npos && !blankEnds) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

//! Columns a text takes in a terminal: East Asian wide characters take two.
size_t DisplayWidth(const std::string& text) {
    size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        const bool halfWidthKana = cp >= 0xFF61 && cp <= 0xFF9F;
        width += cp >= 0x1100 && !halfWidthKana ? 2 : 1;
        i += length;
    }
    return width;
}

std::string Padded(const std::string& text, size_t width) {
    const size_t used = DisplayWidth(text);
    return text + std::string(used < width ? width - used : 0, ' ');
}

//! The comparison cells of one row: last year's balance, the change and its rate; empty texts where
//! there is nothing to show.
struct TCompared {
    std::string prior, change, rate;
};

TCompared Compare(Money now, const std::optional<Money>& before) {
    if (!before) return {};
    const std::optional<Money> percent = ChangePercent(now, *before);
    return {YenText(*before), YenText(now - *before), percent ? RateText(*percent) : std::string()};
}

TCompared ComparedAccount(const TAccountFigure& a, const TPriorYear* prior) {
    return prior ? Compare(a.balance, prior->Account(a.code)) : TCompared{};
}

TCompared ComparedSub(const TAccountFigure& a, const TSubFigure& s, const TPriorYear* prior) {
    return prior ? Compare(s.balance, prior->Sub(a.code, s.code)) : TCompared{};
}

std::string Table(const std::vector<TAccountFigure>& figures, const TPriorYear* prior) {
    size_t codeWidth = 4, nameWidth = 4, amountWidth = 4;
    size_t widths[3] = {8, 4, 6};  // 前期同期, 増減, 増減率
    auto widen = [&widths](const TCompared& c) {
        widths[0] = std::max(widths[0], c.prior.size());
        widths[1] = std::max(widths[1], c.change.size());
        widths[2] = std::max(widths[2], c.rate.size());
    };
    for (const TAccountFigure& a : figures) {
        codeWidth = std::max(codeWidth, DisplayWidth(ShownInTerminal(a.code)));
        nameWidth = std::max(nameWidth, DisplayWidth(ShownInTerminal(a.name)));
        amountWidth = std::max(amountWidth, YenText(a.balance).size());
        widen(ComparedAccount(a, prior));
        for (const TSubFigure& s : a.subs) {
            codeWidth = std::max(codeWidth, DisplayWidth(ShownInTerminal(s.code)) + 2);
            nameWidth = std::max(nameWidth, DisplayWidth(ShownInTerminal(s.name)) + 2);
            amountWidth = std::max(amountWidth, YenText(s.balance).size());
            widen(ComparedSub(a, s, prior));
        }
    }
    auto right = [](const std::string& text, size_t width) {
        return std::string(width - std::min(width, DisplayWidth(text)), ' ') + text;
    };
    // A name read back from a file may hold anything: an escape sequence would drive the terminal,
    // a direction override would show the line's digits in another order.
    auto line = [&](const std::string& code, const std::string& name, const std::string& amount, const TCompared& c) {
        std::string out = Padded(ShownInTerminal(code), codeWidth) + "  " + Padded(ShownInTerminal(name), nameWidth) +
                          "  " +
                          std::string(amountWidth - std::min(amountWidth, amount.size()), ' ') + amount;
        if (prior) {
            out += "  " + right(c.prior, widths[0]) + "  " + right(c.change, widths[1]) + "  " + right(c.rate, widths[2]);
            while (!out.empty() && out.back() == ' ') out.pop_back();
        }
        return out + "\n";
    };
    std::string out = line("コード", "科目名", "残高", {"前期同期", "増減", "増減率"});
    for (const TAccountFigure& a : figures) {
        out += line(a.code, a.name, YenText(a.balance), ComparedAccount(a, prior));
        for (const TSubFigure& s : a.subs)
            out += line("  " + s.code, "  " + s.name, YenText(s.balance), ComparedSub(a, s, prior));
    }
    if (prior && !prior->onRecord) out += std::string(kNoPriorYear) + "\n";
    return out;
}

std::string Csv(const std::vector<TAccountFigure>& figures, const TPriorYear* prior) {
    // Amounts and rates are numbers and never pass CsvField: a negative one stays a number.
    auto compared = [prior](const TCompared& c) {
        return prior ? "," + c.prior + "," + c.change + "," + c.rate : std::string();
    };
    std::string out = std::string("\xEF\xBB\xBF科目コード,補助コード,名称,残高") + (prior ? ",前期同期,増減,増減率" : "") + "\r\n";
    for (const TAccountFigure& a : figures) {
        out += CsvField(a.code) + ",," + CsvField(a.name) + "," + YenText(a.balance) + compared(ComparedAccount(a, prior)) +
               "\r\n";
        for (const TSubFigure& s : a.subs)
            out += CsvField(a.code) + "," + CsvField(s.code) + "," + CsvField(s.name) + "," + YenText(s.balance) +
                   compared(ComparedSub(a, s, prior)) + "\r\n";
    }
    return out;
}

std::string Json(const std::vector<TAccountFigure>& figures, const TPriorYear* prior) {
    auto compared = [prior](const TCompared& c) -> std::string {
        if (!prior) return {};
        auto value = [](const std::string& text) { return text.empty() ? std::string("null") : text; };
        return ",\"priorBalance\":" + value(c.prior) + ",\"change\":" + value(c.change) + ",\"changeRate\":" + value(c.rate);
    };
    std::string out = "{\"accounts\":[";
    for (size_t i = 0; i < figures.size(); ++i) {
        const TAccountFigure& a = figures[i];
        out += std::string(i ? "," : "") + "\n {\"code\":" + JsonString(a.code) + ",\"name\":" + JsonString(a.name) +
               ",\"balance\":" + YenText(a.balance) + ",\"subAccounts\":[";
        for (size_t k = 0; k < a.subs.size(); ++k) {
            const TSubFigure& s = a.subs[k];
            out += std::string(k ? "," : "") + "{\"code\":" + JsonString(s.code) + ",\"name\":" + JsonString(s.name) +
                   ",\"balance\":" + YenText(s.balance) + compared(ComparedSub(a, s, prior)) + "}";
        }
        out += "]" + compared(ComparedAccount(a, prior)) + "}";
    }
    out += "\n]";
    if (prior) out += std::string(",\"priorYearOnRecord\":") + (prior->onRecord ? "true" : "false");
    return out + "}\n";
}

}  // namespace

std::optional<Money> ChangePercent(Money now, Money before) {
    // A rate against nothing, or across a change of sign, says nothing a reader could use.
    const bool signKept = now.IsZero() || (now < Money()) == (before < Money());
    if (before.IsZero() || !signKept) return std::nullopt;
    try {
        return RoundRatio(now - before, before < Money() ? -before : before);
    } catch (const MoneyOverflow&) {
        // Billions of percent against a figure of a fraction of a yen: no rate to show.
        return std::nullopt;
    }
}

std::string RateText(Money percent) {
    const int64_t tenths = percent.Raw() / (Money::kScale / 10);
    const uint64_t magnitude = tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
    return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

std::string FormatFigures(const std::vector<TAccountFigure>& figures, TFiguresFormat format, const TPriorYear* prior) {
    switch (format) {
        case TFiguresFormat::Csv: return Csv(figures, prior);
        case TFiguresFormat::Json: return Json(figures, prior);
        case TFiguresFormat::Text: break;
    }
    return Table(figures, prior);
}

}  // namespace rendo
