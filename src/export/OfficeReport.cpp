/*
 * Builds one self-contained HTML page for a run over many data sets. OfficeReportHtml first
 * tallies states and findings across report.sets, then writes a glance table, a table with one row
 * per data set, and one section per set through Section. Each section lists findings with errors
 * first, draws a bar chart of the largest changes against last year, and shows a difference table
 * against an earlier file. Text from the books or file system goes through HtmlText, and amounts
 * go through YenTextJa with negatives wrapped in a red span. Row links "#d<i>" and section ids
 * "d<i>" both come from the same index into report.sets.
 */
#include "OfficeReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "FiguresText.h"
#include "Translation.h"

namespace rendo {
namespace {

// Replaces the five markup characters with references so the result can stand in element content
// or in a single- or double-quoted attribute value; every other byte passes unchanged, UTF-8
// included. For example, a<b becomes a&lt;b.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Absolute value, taking a default-constructed Money as zero.
Money Magnitude(Money m) { return m < Money() ? -m : m; }

//! An amount as the review window shows it: grouped, a negative one after a triangle and in red.
std::string Amount(Money m) {
    const std::string text = YenTextJa(m);
    // No red span when the grouped text reads "0", so a negative fraction that shows as zero yen
    // is not coloured.
    return m < Money() && text != "0" ? "<span class=n>" + text + "</span>" : text;
}

// Only a positive amount whose whole-yen text is not "0" gets a "+"; a negative one already
// carries its sign from YenTextJa through Amount.
std::string SignedAmount(Money m) { return m > Money() && YenText(m) != "0" ? "+" + Amount(m) : Amount(m); }

//! A path as a relative URL: every byte outside the unreserved set percent-encoded.
std::string RelativeLink(const std::string& file, const std::string& from) {
    // lexically_relative yields an empty path when no relative form exists, for example on another
    // root; the file path itself is used then, with '/' separators.
    std::string path = std::filesystem::path(file).lexically_relative(from).generic_string();
    if (path.empty()) path = file;
    std::string out;
    // Letters, digits and -_.~/ pass; every other byte becomes %XX in upper-case hex, so a space
    // gives %20 and a UTF-8 lead byte 0xE3 gives %E3.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    // A path that starts with a colon-bearing segment would read as a scheme; it never does here,
    // as the colon is encoded above.
    return out;
}

// Translated label for each state; the empty return is reached only by a value outside the enum.
const char* StateText(TReportDataSet::State s) {
    switch (s) {
        case TReportDataSet::State::Written: return Tr("written");
        case TReportDataSet::State::Checked: return Tr("checked");
        case TReportDataSet::State::Failed: return Tr("failed");
        case TReportDataSet::State::Stopped: return Tr("stopped");
        case TReportDataSet::State::NotOpened: return Tr("not opened");
        case TReportDataSet::State::Skipped: return Tr("skipped");
        case TReportDataSet::State::NotStarted: return Tr("not started");
    }
    return "";
}

// These two states count as refused in the glance table, and each such set is listed below it with
// its reason.
bool Refused(TReportDataSet::State s) {
    return s == TReportDataSet::State::NotOpened || s == TReportDataSet::State::Skipped;
}

// Japanese wording under a Japanese locale, otherwise the one-argument rendo::FindingText passed
// through ShownInTerminal; callers still escape the result with HtmlText.
std::string FindingText(const TBooksFinding& f, bool japanese) {
    return japanese ? FindingTextJa(f) : ShownInTerminal(rendo::FindingText(f));
}

//! What the run said, one line a line, as text.
std::string SaidHtml(const std::string& said) {
    // Carriage returns become newlines so "\r", "\n" and "\r\n" all split lines, and trailing ones
    // are dropped; "a\r\nb\r" becomes "a\n\nb", then "a<br>b", as empty lines are skipped.
    std::string text = said;
    std::replace(text.begin(), text.end(), '\r', '\n');
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::string out;
    size_t start = 0;
    // The <= bound lets the text after the last newline be read; the loop leaves by the npos
    // break.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) out += (out.empty() ? "" : "<br>") + HtmlText(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::string ChangeLabel(const TYearChange& c) { return HtmlText(c.code + " " + c.name); }

//! The label of a bar: the chart's column holds about sixteen wide characters, and a longer name
//! would run into the bars. The bar's title names the account in full.
std::string BarLabel(const TYearChange& c) {
    const std::string text = ShownInTerminal(c.code + " " + c.name);
    size_t characters = 0, end = 0;
    for (; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && ++characters > 17) break;
    return Escaped(end < text.size() ? text.substr(0, end) + "…" : text);
}

//! The changes as horizontal bars from a middle line: growth to the right, shrinkage to the left in red.
std::string Chart(const std::vector<TYearChange>& changes) {
    // No changes gives no SVG at all, not an empty chart.
    if (changes.empty()) return {};
    const int row = 20, labelWidth = 230, half = 150, valueWidth = 140;
    // With these numbers the chart is 230 + 300 + 140 = 670 wide, the middle line is at 380, and
    // each row is 20 high plus 4 in total.
    const int width = labelWidth + 2 * half + valueWidth, height = row * static_cast<int>(changes.size()) + 4;
    const int middle = labelWidth + half;
    // The scale comes from the first change, so the input must be ordered by magnitude with the
    // largest first, as LargestChanges returns it; a larger later change would draw a bar past its
    // half.
    const double largest = static_cast<double>(Magnitude(changes.front().Change()).Raw());
    std::string out = "<svg class=chart xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" role=\"img\"><line x1=\"" + std::to_string(middle) + "\" y1=\"0\" x2=\"" +
                      std::to_string(middle) + "\" y2=\"" + std::to_string(height) + "\" stroke=\"#888\"/>";
    for (size_t i = 0; i < changes.size(); ++i) {
        const Money change = changes[i].Change();
        // A bar is at most half - 4 = 146 px and at least 1 px. For example, with the largest at
        // 1,000,000 yen, a change of -250,000 gives a share of 0.25 and a length of 36, drawn
        // leftwards from 380 to 344.
        const double share = largest > 0 ? static_cast<double>(Magnitude(change).Raw()) / largest : 0;
        const int length = std::max(1, static_cast<int>(share * (half - 4)));
        const bool down = change < Money();
        const int y = 2 + static_cast<int>(i) * row;
        // The title element shows the full code and name on hover, while the visible label is cut;
        // the amount is right-aligned at the chart's right edge, red for shrinkage.
        out += "<text x=\"0\" y=\"" + std::to_string(y + 14) + "\">" + BarLabel(changes[i]) + "<title>" + ChangeLabel(changes[i]) + "</title></text><rect x=\"" +
               std::to_string(down ? middle - length : middle) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
               std::to_string(length) + "\" height=\"14\" fill=\"" + (down ? "#c62828" : "#1565c0") + "\"/><text x=\"" +
               std::to_string(width - 4) + "\" y=\"" + std::to_string(y + 14) + "\" text-anchor=\"end\"" +
               (down ? " fill=\"#c62828\"" : "") + ">" + (down ? "" : "+") + YenTextJa(change) + "</text>";
    }
    return out + "</svg>";
}

// Header field differences come first with blank code and amount cells, then one row per entry. An
// entry that is neither added nor removed is labelled by whether it was renamed, its balance
// changed, or both, and a missing old or new balance leaves its cell empty.
std::string DifferenceTable(const TFileDifference& d) {
    std::string out = "<table class=diff><tr><th>" + std::string(Tr("change")) + "</th><th>" + Tr("code") + "</th><th>" +
                      Tr("name") + "</th><th>" + Tr("before") + "</th><th>" + Tr("now") + "</th><th>" + Tr("difference") +
                      "</th></tr>";
    for (const THeaderDifference& h : d.header)
        out += "<tr><td>" + std::string(Tr("header")) + "</td><td>" + HtmlText(h.field) + "</td><td></td><td>" +
               HtmlText(h.oldValue) + "</td><td>" + HtmlText(h.newValue) + "</td><td></td></tr>";
    for (const TEntryDifference& e : d.entries) {
        const char* kind = e.kind == TEntryDifference::Kind::Added     ? Tr("added")
                           : e.kind == TEntryDifference::Kind::Removed ? Tr("removed")
                           : e.Renamed() && e.BalanceChanged()         ? Tr("renamed, balance changed")
                           : e.Renamed()                               ? Tr("renamed")
                                                                       : Tr("balance changed");
        const std::string name = e.Renamed() ? HtmlText(e.oldName) + " → " + HtmlText(e.newName) : HtmlText(e.Name());
        out += "<tr><td>" + std::string(kind) + "</td><td>" + HtmlText(e.sub.empty() ? e.account : e.account + " / " + e.sub) +
               "</td><td>" + name + "</td><td class=r>" + (e.oldBalance ? Amount(*e.oldBalance) : "") +
               "</td><td class=r>" + (e.newBalance ? Amount(*e.newBalance) : "") + "</td><td class=r>" +
               SignedAmount(e.Difference()) + "</td></tr>";
    }
    return out + "</table>";
}

// The id "d<index>" is what the data-set table links to. The run's message is shown only for
// states other than Written and Checked, findings and the chart only when the set was inspected,
// and the comparison only when an earlier file existed.
std::string Section(const TReportDataSet& s, size_t index, bool checkOnly, bool japanese) {
    std::string out = "<section id=\"d" + std::to_string(index) + "\"><h2>" + HtmlText(s.no) + " " + HtmlText(s.name) +
                      " <small>" + HtmlText(s.code) + " · " + HtmlText(s.fiscalYear) + " · " + StateText(s.state) +
                      "</small></h2>";
    if (!s.said.empty() && s.state != TReportDataSet::State::Written && s.state != TReportDataSet::State::Checked)
        out += "<p class=said>" + SaidHtml(s.said) + "</p>";
    if (s.inspected) {
        out += "<h3>" + std::string(Tr("Findings")) + "</h3>";
        if (s.findings.empty()) {
            out += "<p>" + std::string(Tr("The check found nothing.")) + "</p>";
        } else {
            out += "<ul class=findings>";
            // Errors first, as the review window lists them.
            for (const bool errors : {true, false})
                for (const TBooksFinding& f : s.findings)
                    if ((f.level == TBooksFinding::Level::Error) == errors)
                        out += std::string("<li") + (errors ? " class=e><strong>" + std::string(Tr("error")) : "><strong>" + std::string(Tr("warning"))) +
                               "</strong> " + HtmlText(FindingText(f, japanese)) + "</li>";
            out += "</ul>";
        }
        out += "<h3>" + std::string(Tr("Largest changes against last year")) + "</h3>";
        // A set with no previous year on record is told apart from one whose accounts simply did
        // not move.
        if (!s.priorOnRecord)
            out += "<p>" + std::string(Tr("The books hold no previous fiscal year.")) + "</p>";
        else if (s.largest.empty())
            out += "<p>" + std::string(Tr("No account changed against last year.")) + "</p>";
        else
            out += Chart(s.largest);
    }
    if (s.hadEarlierFile) {
        out += "<h3>" + std::string(checkOnly ? Tr("What would change against the file already there")
                                              : Tr("What changed since the previous file")) +
               "</h3>";
        // A fault reading the earlier file is shown instead of any difference; a missing
        // difference counts as no change.
        if (!s.earlierFault.empty())
            out += "<p>" + HtmlText(Fill(Tr("The previous file did not read back sound: %1"), {s.earlierFault})) + "</p>";
        else if (!s.sinceEarlier || s.sinceEarlier->Same())
            out += "<p>" + std::string(Tr("Nothing changed.")) + "</p>";
        else
            out += DifferenceTable(*s.sinceEarlier);
    }
    return out + "</section>";
}

// The .n and .e classes both colour text red. When printing, content-visibility is reset to
// visible so that every section is laid out on paper.
const char* const kStyle =
    "@page{size:A4;margin:12mm}"
    "body{font-family:'Noto Sans CJK JP','IPAPGothic','Yu Gothic','Meiryo',sans-serif;font-size:10pt;color:#222;margin:0 auto;max-width:190mm}"
    "h1{font-size:15pt;margin:0 0 4pt}h2{font-size:12pt;margin:14pt 0 4pt;border-bottom:1px solid #999}"
    "h2 small{font-weight:normal;color:#555}h3{font-size:10.5pt;margin:8pt 0 3pt}"
    "table{border-collapse:collapse;width:100%}th,td{border:1px solid #bbb;padding:2px 4px;vertical-align:top}"
    "th{background:#eee;text-align:left}td.r{text-align:right;white-space:nowrap}"
    ".n{color:#c62828}.e{color:#c62828}.ok{color:#2e7d32}.said{color:#555}"
    ".glance td{font-size:12pt;text-align:right}.glance th{width:30%}"
    "ul.findings{margin:2pt 0;padding-left:16pt}"
    "svg.chart{font-size:11px;max-width:100%;height:auto}svg.chart text{font-family:inherit}"
    // A run over hundreds of clients makes a long page: the browser lays out a data set's part only
    // when it comes into view, and the table of data sets by its first rows, not by every cell.
    "table.sets{table-layout:fixed}table.sets td{overflow-wrap:anywhere}"
    "section{break-inside:avoid-page;content-visibility:auto;contain-intrinsic-size:auto 360px}tr{break-inside:avoid}"
    "@media print{a{color:inherit;text-decoration:none}section{content-visibility:visible}}";

}  // namespace

// Runs ShownInTerminal on the text first and then replaces the markup characters.
std::string HtmlText(const std::string& text) { return Escaped(ShownInTerminal(text)); }

// Counts the error-level findings; Warnings takes all the rest, so any level other than Error
// counts as a warning.
int TReportDataSet::Errors() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const TBooksFinding& f) { return f.level == TBooksFinding::Level::Error; }));
}

int TReportDataSet::Warnings() const { return static_cast<int>(findings.size()) - Errors(); }

// Without a previous year on record the result is empty. An account missing last year compares
// against zero. stable_sort keeps the order of figures among equal magnitudes, so changes of +500
// and -800 come out as -800, then +500. A count of 0 gives an empty result.
std::vector<TYearChange> LargestChanges(const std::vector<TAccountFigure>& figures, const TPriorYear& prior, size_t count) {
    std::vector<TYearChange> changes;
    if (!prior.onRecord) return changes;
    for (const TAccountFigure& a : figures) {
        TYearChange c{a.code, a.name, a.balance, prior.Account(a.code).value_or(Money())};
        // The file and the review show whole yen; a change of a fraction is no change there.
        if (YenText(c.Change()) != "0") changes.push_back(std::move(c));
    }
    std::stable_sort(changes.begin(), changes.end(), [](const TYearChange& x, const TYearChange& y) {
        return Magnitude(x.Change()) > Magnitude(y.Change());
    });
    if (changes.size() > count) changes.resize(count);
    return changes;
}

std::string OfficeReportHtml(const TOfficeReport& report, const std::string& reportFolder) {
    // This choice sets only the findings' wording and the lang attribute; the page's own texts go
    // through Tr.
    const bool japanese = UserLanguage() == "ja";
    int written = 0, refused = 0, withErrors = 0, withWarnings = 0;
    std::string refusals;
    for (const TReportDataSet& s : report.sets) {
        written += s.state == TReportDataSet::State::Written ? 1 : 0;
        if (Refused(s.state)) {
            ++refused;
            // A refusal shows the run's message when there is one, and otherwise the state label.
            refusals += "<li>" + HtmlText(s.no + " " + s.name) + ": " + (s.said.empty() ? std::string(StateText(s.state)) : SaidHtml(s.said)) + "</li>";
        }
        withErrors += s.Errors() > 0 ? 1 : 0;
        withWarnings += s.Warnings() > 0 ? 1 : 0;
    }
    const std::string title = report.checkOnly ? Tr("Check of the data sets") : Tr("Export of the data sets");
    // The Content-Security-Policy allows no script or outside resource: only inline styles and
    // data: images.
    std::string out = "<!DOCTYPE html>\n<html lang=\"" + std::string(japanese ? "ja" : "en") +
                      "\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
                      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; img-src data:\">"
                      "<title>" + HtmlText(title) + "</title><style>" + kStyle + "</style></head><body>";
    out += "<h1>" + HtmlText(title) + "</h1><p>" + HtmlText(report.startedAt);
    if (!report.folder.empty()) out += " · " + HtmlText(report.folder);
    out += "</p>";

    char seconds[32];
    // One decimal, so 12.34 seconds shows as 12.3.
    std::snprintf(seconds, sizeof seconds, "%.1f", report.seconds);
    out += "<h2>" + std::string(Tr("The office at a glance")) + "</h2><table class=glance>";
    auto glance = [&out](const char* heading, const std::string& value) {
        out += "<tr><th>" + std::string(heading) + "</th><td>" + value + "</td></tr>";
    };
    glance(Tr("Data sets"), std::to_string(report.sets.size()));
    // A check-only run writes no files, so this row is left out.
    if (!report.checkOnly) glance(Tr("Files written"), std::to_string(written));
    glance(Tr("Refused"), std::to_string(refused));
    glance(Tr("With errors"), withErrors ? "<span class=e>" + std::to_string(withErrors) + "</span>" : "0");
    glance(Tr("With warnings"), std::to_string(withWarnings));
    glance(Tr("Time taken"), Fill(Tr("%1 s"), {seconds}));
    out += "</table>";
    if (!refusals.empty()) out += "<ul class=said>" + refusals + "</ul>";

    out += "<h2>" + std::string(Tr("Data sets")) + "</h2><table class=sets><colgroup><col style=\"width:4%\">"
           "<col style=\"width:7%\"><col style=\"width:13%\"><col style=\"width:18%\"><col style=\"width:7%\">"
           "<col style=\"width:20%\"><col style=\"width:5%\"><col style=\"width:5%\"><col style=\"width:21%\"></colgroup>"
           "<tr><th>No</th><th>" + Tr("code") + "</th><th>" + Tr("name") +
           "</th><th>" + Tr("fiscal year") + "</th><th>" + Tr("state") + "</th><th>" +
           (report.checkOnly ? Tr("why not checked") : Tr("file, or why not")) + "</th><th>" + Tr("errors") + "</th><th>" +
           Tr("warnings") + "</th><th>" + Tr("largest change against last year") + "</th></tr>";
    for (size_t i = 0; i < report.sets.size(); ++i) {
        const TReportDataSet& s = report.sets[i];
        std::string file;
        // Only a written set with a file gets a link; a checked set leaves the cell empty, and
        // every other state shows the run's message.
        if (!s.file.empty() && s.state == TReportDataSet::State::Written)
            file = "<a href=\"" + Escaped(RelativeLink(s.file, reportFolder)) + "\">" +
                   HtmlText(std::filesystem::path(s.file).filename().string()) + "</a>";
        else if (s.state != TReportDataSet::State::Checked)
            file = "<span class=said>" + SaidHtml(s.said) + "</span>";
        // A data set that was not checked has no count to show, not a count of nothing.
        const std::string counts =
            !s.inspected ? std::string("</td><td class=r>")
            : (s.Errors() ? "<span class=e>" + std::to_string(s.Errors()) + "</span>" : std::string("0")) +
                  "</td><td class=r>" + std::to_string(s.Warnings());
        std::string largest;
        // The first entry is the largest change, as LargestChanges orders them.
        if (!s.largest.empty())
            largest = ChangeLabel(s.largest.front()) + " " + SignedAmount(s.largest.front().Change());
        out += "<tr><td><a href=\"#d" + std::to_string(i) + "\">" + HtmlText(s.no) + "</a></td><td>" + HtmlText(s.code) +
               "</td><td>" + HtmlText(s.name) + "</td><td>" + HtmlText(s.fiscalYear) + "</td><td" +
               (s.state == TReportDataSet::State::Written || s.state == TReportDataSet::State::Checked ? " class=ok>"
                                                                                                     : " class=e>") +
               StateText(s.state) + "</td><td>" + file + "</td><td class=r>" + counts + "</td><td>" + largest + "</td></tr>";
    }
    out += "</table>";
    // Sections follow in the same order with the same index, so each row's "#d<i>" link reaches
    // its section.
    for (size_t i = 0; i < report.sets.size(); ++i) out += Section(report.sets[i], i, report.checkOnly, japanese);
    return out + "</body></html>\n";
}

}  // namespace rendo
