/*
 * Compares two lists of account figures and renders the result as a table, CSV or JSON. Each list
 * is flattened into entries keyed by account code, sub-account code and occurrence number. Compare
 * pairs entries by that key and reports unpartnered new entries as added, partners whose name or
 * balance differ as changed, and unpartnered old entries as removed. CompareFiles also compares
 * five header fields of two read-back files. CompareFigures first rounds fresh balances to whole
 * yen, so they compare as the file would write them.
 */
#include "FileDifference.h"

#include <map>
#include <tuple>
#include <utility>

#include "Translation.h"

namespace rendo {
namespace {

//! An entry of a file: the account's code, the sub-account's (empty for the account) and which of
//! its like it is, so that a code written twice still has a partner.
using TKey = std::tuple<std::string, std::string, int>;

struct TEntry {
    TKey key;
    std::string name;
    Money balance;
};

// Rounds by parsing back the text YenText writes, so a balance of 1234.6 compares as 1235.
Money WholeYen(Money amount) { return Money::FromUnits(std::stoll(YenText(amount))); }

std::vector<TEntry> Entries(const std::vector<TAccountFigure>& figures, bool roundToYen) {
    std::vector<TEntry> entries;
    std::map<std::pair<std::string, std::string>, int> seen;
    auto add = [&](const std::string& account, const std::string& sub, const std::string& name, Money balance) {
        // Counts occurrences per account and sub-account pair, starting at 0. An account written
        // twice gets keys (A, "", 0) and (A, "", 1), and each pairs with the same-numbered one on
        // the other side.
        const int nth = seen[{account, sub}]++;
        entries.push_back({{account, sub, nth}, name, roundToYen ? WholeYen(balance) : balance});
    };
    for (const TAccountFigure& a : figures) {
        add(a.code, {}, a.name, a.balance);
        for (const TSubFigure& s : a.subs) add(a.code, s.code, s.name, s.balance);
    }
    return entries;
}

std::vector<TEntryDifference> Compare(const std::vector<TEntry>& before, const std::vector<TEntry>& after) {
    std::map<TKey, const TEntry*> old;
    // The pointers refer into `before`, which outlives this map; the occurrence number keeps every
    // key distinct.
    for (const TEntry& e : before) old.emplace(e.key, &e);
    std::vector<TEntryDifference> out;
    std::map<TKey, bool> matched;
    // Output order: added and changed entries in the new list's order, then removed ones in the
    // old list's order.
    for (const TEntry& e : after) {
        const auto& [account, sub, nth] = e.key;
        const auto found = old.find(e.key);
        if (found == old.end()) {
            out.push_back({TEntryDifference::Kind::Added, account, sub, {}, e.name, std::nullopt, e.balance});
            continue;
        }
        matched[e.key] = true;
        const TEntry& was = *found->second;
        // Equal name and exactly equal balance produce no entry at all.
        if (was.name != e.name || was.balance != e.balance)
            out.push_back({TEntryDifference::Kind::Changed, account, sub, was.name, e.name, was.balance, e.balance});
    }
    // Old entries never looked up from the new side are the removed ones.
    for (const TEntry& e : before)
        if (!matched.count(e.key))
            out.push_back({TEntryDifference::Kind::Removed, std::get<0>(e.key), std::get<1>(e.key), e.name, {}, e.balance,
                           std::nullopt});
    return out;
}

std::string KindText(const TEntryDifference& e) {
    switch (e.kind) {
        case TEntryDifference::Kind::Added: return Tr("added");
        case TEntryDifference::Kind::Removed: return Tr("removed");
        case TEntryDifference::Kind::Changed:
            return e.Renamed() && e.BalanceChanged() ? Tr("renamed, balance changed")
                   : e.Renamed()                     ? Tr("renamed")
                                                     : Tr("balance changed");
    }
    // Reached only for a kind value outside the enumeration.
    return {};
}

//! The kind as a word that does not change with the language, for CSV and JSON readers.
std::string KindKey(const TEntryDifference& e) {
    switch (e.kind) {
        case TEntryDifference::Kind::Added: return "added";
        case TEntryDifference::Kind::Removed: return "removed";
        case TEntryDifference::Kind::Changed:
            return e.Renamed() && e.BalanceChanged() ? "renamed+changed" : e.Renamed() ? "renamed" : "changed";
    }
    return {};
}

std::string Amount(const std::optional<Money>& m) { return m ? YenText(*m) : std::string(); }

// Only a positive amount gets a plus, since YenText already writes the minus; zero shows as "0".
std::string Signed(Money m) {
    const std::string text = YenText(m);
    return m > Money() ? "+" + text : text;
}

std::string Table(const TFileDifference& d) {
    std::string out;
    for (const THeaderDifference& h : d.header)
        out += h.field + ": \"" + ShownInTerminal(h.oldValue) + "\" -> \"" + ShownInTerminal(h.newValue) + "\"\n";
    for (const TEntryDifference& e : d.entries) {
        std::string line = KindText(e) + "  " + ShownInTerminal(e.account);
        if (!e.sub.empty()) line += " / " + ShownInTerminal(e.sub);
        line += "  ";
        line += e.Renamed() ? "\"" + ShownInTerminal(e.oldName) + "\" -> \"" + ShownInTerminal(e.newName) + "\""
                            : ShownInTerminal(e.Name());
        // The balances are shown for added and removed entries, but for a changed one only when
        // its balance moved. A missing side prints "-", e.g. a removed 500 gives "500 -> -
        // (-500)".
        if (e.kind != TEntryDifference::Kind::Changed || e.BalanceChanged())
            line += "  " + (e.oldBalance ? YenText(*e.oldBalance) : std::string("-")) + " -> " +
                    (e.newBalance ? YenText(*e.newBalance) : std::string("-")) + "  (" + Signed(e.Difference()) + ")";
        out += line + "\n";
    }
    out += d.Same() ? std::string(Tr("the files hold the same")) + "\n"
                    : Fill(Tr("%1 header fields and %2 accounts or sub-accounts differ"),
                           {std::to_string(d.header.size()), std::to_string(d.entries.size())}) +
                          "\n";
    return out;
}

std::string Csv(const TFileDifference& d) {
    // Header rows put "header" in the kind column and leave the three amount columns empty, so
    // every row has eight cells.
    std::string out = "\xEF\xBB\xBF区分,科目コード,補助コード,前回の名称,今回の名称,前回の残高,今回の残高,差額\r\n";
    for (const THeaderDifference& h : d.header)
        out += "header," + CsvField(h.field) + ",," + CsvField(h.oldValue) + "," + CsvField(h.newValue) + ",,,\r\n";
    for (const TEntryDifference& e : d.entries)
        out += CsvField(KindKey(e)) + "," + CsvField(e.account) + "," + CsvField(e.sub) + "," + CsvField(e.oldName) + "," +
               CsvField(e.newName) + "," + Amount(e.oldBalance) + "," + Amount(e.newBalance) + "," +
               YenText(e.Difference()) + "\r\n";
    return out;
}

std::string Json(const TFileDifference& d) {
    auto amount = [](const std::optional<Money>& m) { return m ? YenText(*m) : std::string("null"); };
    std::string out = std::string("{\"same\":") + (d.Same() ? "true" : "false") + ",\"header\":[";
    for (size_t i = 0; i < d.header.size(); ++i)
        out += (i ? "," : "") + std::string("{\"field\":") + JsonString(d.header[i].field) +
               ",\"old\":" + JsonString(d.header[i].oldValue) + ",\"new\":" + JsonString(d.header[i].newValue) + "}";
    out += "],\"entries\":[";
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const TEntryDifference& e = d.entries[i];
        // The sub-account is null for an account-level entry, and the name on the side that does
        // not exist is null.
        out += (i ? "," : "") + std::string("{\"kind\":") + JsonString(KindKey(e)) + ",\"account\":" + JsonString(e.account) +
               ",\"sub\":" + (e.sub.empty() ? std::string("null") : JsonString(e.sub)) +
               ",\"oldName\":" + (e.kind == TEntryDifference::Kind::Added ? std::string("null") : JsonString(e.oldName)) +
               ",\"newName\":" + (e.kind == TEntryDifference::Kind::Removed ? std::string("null") : JsonString(e.newName)) +
               ",\"oldBalance\":" + amount(e.oldBalance) + ",\"newBalance\":" + amount(e.newBalance) +
               ",\"difference\":" + YenText(e.Difference()) + "}";
    }
    return out + "]}\n";
}

}  // namespace

// A missing side counts as zero, so an added entry's difference is its new balance.
Money TEntryDifference::Difference() const { return newBalance.value_or(Money()) - oldBalance.value_or(Money()); }

TFileDifference CompareFiles(const TFileVerdict& oldFile, const TFileVerdict& newFile) {
    TFileDifference d;
    // Each header name is paired with pointers to both files' values; only differing ones are
    // recorded.
    const std::pair<const char*, std::pair<const std::string*, const std::string*>> fields[] = {
        {"KOMONSAKINAME", {&oldFile.clientName, &newFile.clientName}},
        {"JIGYOUNENDOFROM", {&oldFile.yearFrom, &newFile.yearFrom}},
        {"JIGYOUNENDOTO", {&oldFile.yearTo, &newFile.yearTo}},
        {"PROGRAMNAME", {&oldFile.programName, &newFile.programName}},
        {"PROGRAMVER", {&oldFile.programVersion, &newFile.programVersion}},
    };
    for (const auto& [field, values] : fields)
        if (*values.first != *values.second) d.header.push_back({field, *values.first, *values.second});
    // Read back, the balances are whole yen already.
    d.entries = Compare(Entries(oldFile.figures, false), Entries(newFile.figures, false));
    return d;
}

TFileDifference CompareFigures(const std::vector<TAccountFigure>& oldFigures,
                               const std::vector<TAccountFigure>& newFigures) {
    TFileDifference d;
    // Fresh figures carry no header, so the header list stays empty.
    d.entries = Compare(Entries(oldFigures, true), Entries(newFigures, true));
    return d;
}

std::string FormatDifference(const TFileDifference& difference, TFiguresFormat format) {
    switch (format) {
        case TFiguresFormat::Text: return Table(difference);
        case TFiguresFormat::Csv: return Csv(difference);
        case TFiguresFormat::Json: return Json(difference);
    }
    // Reached only for a format value outside the enumeration.
    return {};
}

}  // namespace rendo
