/*
 * Filters data list rows against selection conditions and reads the "key=value" parameter lines
 * that set those conditions. MatchesConditions returns false at the first condition a row fails.
 * FilterDataList tests only the main row of each entry and keeps or drops the entry whole.
 * ParseDataSelectionParams keeps the conditions only when a JyokenSet line is present.
 */
#include "DataListConditions.h"

#include <charconv>

#include "IniFile.h"
#include "TextRoutines.h"

namespace rendo {
namespace {

bool DataTypeMatches(const TDataListRec& row, const TDataListConditions& c) {
    // The corporations value ignores CodeType. Any other value of 0 or below imposes nothing.
    if (c.DataType == kDataTypeCorporations) return row.DataType == 1 || row.DataType == 3;
    if (c.DataType <= 0) return true;
    return row.DataType == c.DataType && (c.CodeType == 0 || row.CodeType == c.CodeType);
}

bool VersionMatches(const TDataListRec& row, const TDataListConditions& c) {
    const std::string major = std::to_string(row.VerMajor);
    const std::string majorMinor = major + "." + std::to_string(row.VerMinor1);
    if (!c.DataVerMajor.empty() && c.DataVerMajor != major) return false;
    if (!c.DataVer.empty() && c.DataVer != majorMinor) return false;
    // The comparison is on text: a minimum of "7.2" rejects a row at 7.10, because "7.2" sorts
    // after "7.10".
    if (!c.DataVerMore.empty() && c.DataVerMore > majorMinor) return false;
    return true;
}

int32_t ToInt(const std::string& text, int32_t def) {
    int32_t n = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars does not accept a leading '+', so one is skipped here. "+" alone, empty text or
    // trailing characters give `def`, while "-3" parses.
    if (b != e && *b == '+') ++b;
    auto [end, ec] = std::from_chars(b, e, n);
    return (ec == std::errc{} && end == e && b != e) ? n : def;
}

}  // namespace

bool MatchesConditions(const TDataListRec& row, const TDataListConditions& c) {
    if (!DataTypeMatches(row, c)) return false;
    // The name may appear in either the data list name or the company name.
    if (!c.Name.empty() && row.EntText.find(c.Name) == std::string::npos &&
        row.Shougou.find(c.Name) == std::string::npos)
        return false;
    if (c.Tantou != 0 && row.Tantou != c.Tantou) return false;
    if (!VersionMatches(row, c)) return false;
    // rfind at position 0 is a starts-with test; both sides are upper-cased, so "ab" matches code
    // "AB12".
    if (!c.CodePrefix.empty() && UpperAscii(row.DataCode).rfind(UpperAscii(c.CodePrefix), 0) != 0) return false;
    return true;
}

TDataSentakuRecArray FilterDataList(const TDataSentakuRecArray& rows, const TDataListConditions& conditions) {
    TDataSentakuRecArray kept;
    for (const auto& r : rows)
        if (MatchesConditions(r.Row, conditions)) kept.push_back(r);
    return kept;
}

TDataSelectionParams ParseDataSelectionParams(const std::vector<std::string>& lines) {
    TDataSelectionParams p;
    bool hasSyoriType = false;
    std::string syoriType;
    for (const std::string& line : lines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        auto is = [&](const char* name) { return SameTextAscii(key, name); };
        // The processing type is only stored here and checked after the loop, so the last
        // SyoriType line is the one that counts.
        if (is("SyoriType")) {
            hasSyoriType = true;
            syoriType = value;
        } else if (is("FormStyle")) {
            p.FormStyle = ToInt(value, 0);
        } else if (is("JyokenSet")) {
            // The key alone switches the conditions on; its value is ignored.
            p.JyokenSet = true;
        } else if (is("DataType")) {
            p.Conditions.DataType = ToInt(value, 0);
        } else if (is("CodeType")) {
            p.Conditions.CodeType = ToInt(value, 0);
        } else if (is("DataVer")) {
            p.Conditions.DataVer = value;
        } else if (is("DataVerMajor")) {
            p.Conditions.DataVerMajor = value;
        } else if (is("DataVerMore")) {
            p.Conditions.DataVerMore = value;
        } else if (is("ManualFree")) {
            // Only the exact text "1" turns this on.
            p.ManualFree = value == "1";
        } else if (is("OnlySA_Syori")) {
            p.OnlySA_Syori = value;
        } else if (is("OnlySA_BackupPath")) {
            p.OnlySA_BackupPath = value;
        }
    }
    if (hasSyoriType) {
        // Non-numeric text becomes -1 and so throws, while a missing key leaves the type at 0.
        p.SyoriType = ToInt(syoriType, -1);
        if (p.SyoriType < 0 || p.SyoriType > 5)
            throw EDataSelectionParamError("処理タイプに範囲外の値が設定されました。");
    }
    // Conditions read without a JyokenSet line are discarded. The order of the lines does not
    // matter, because this check runs after all of them are read.
    if (!p.JyokenSet) p.Conditions = TDataListConditions{};
    return p;
}

}  // namespace rendo
