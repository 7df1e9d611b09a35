/*
 * Reads and writes the data information file that sits beside a company database: a DATASTS
 * section with the status and operator keys, and a DATAINFO section describing the company. Reads
 * take a default for each missing key, and fall back to an empty record when the file cannot be
 * read at all. Writes go through a buffered IniFile that applies its changes in UpdateFile. Every
 * write catches exceptions and returns false. The status writers touch only their own three keys
 * and leave the rest of the file as it was.
 */
#include "DataInfoFile.h"

#include <charconv>
#include <exception>
#include <vector>

#include "Folders.h"
#include "IniFile.h"
#include "AppInfo.h"

namespace rendo {
namespace {

constexpr const char* kDataSts = "DATASTS";
constexpr const char* kDataInfo = "DATAINFO";

std::string Line(const char* key, const std::string& value) { return std::string(key) + "=" + value; }
std::string Line(const char* key, int64_t value) { return Line(key, std::to_string(value)); }

// The operator keys are written only when an operator code is set, so a record with code 0 leaves
// no operator name in the section.
std::vector<std::string> DataStsLines(const TDataInfomationRec& rec) {
    std::vector<std::string> lines{Line("STATUS", rec.Status)};
    if (rec.OpCode != 0) {
        lines.push_back(Line("OPCODE", rec.OpCode));
        lines.push_back(Line("OPERATOR", rec.OpName));
    }
    lines.push_back(Line("SHARE_STATUS", rec.ShareStatus));
    if (rec.ShareOpCode != 0) {
        lines.push_back(Line("SHARE_OPCODE", rec.ShareOpCode));
        lines.push_back(Line("SHARE_OPERATOR", rec.ShareOpName));
    }
    lines.push_back(Line("UPDATE_LOCK", rec.UpdateLock));
    return lines;
}

// VERSION1 is rebuilt from the three numbers (7, 1, 0 gives "7.1.0") so that ParseVersion1 can
// split it back.
std::vector<std::string> DataInfoLines(const TDataInfomationRec& rec) {
    return {
        Line("DATALISTNAME", rec.DataListName),
        Line("CODE", rec.Code),
        Line("DATAKBN", rec.DataKbn),
        Line("CODEKBN", rec.CodeKbn),
        Line("SHOUGOU", rec.Shougou),
        Line("KANA", rec.Kana),
        Line("NENDO", rec.Nendo),
        Line("KISHU", rec.Kishu),
        Line("KIMATU", rec.Kimatu),
        Line("TANTO", rec.Tanto),
        Line("SITEN", rec.Siten),
        Line("SITENCNT", rec.SitenCnt),
        Line("BUMON", rec.Bumon),
        Line("BUMONCNT", rec.BumonCnt),
        Line("SIWAKE", rec.Siwake),
        Line("TOTALSIWAKE", rec.TotalSiwake),
        Line("VERSION1", std::to_string(rec.VerMajor) + "." + std::to_string(rec.VerMinor1) + "." +
                             std::to_string(rec.VerMinor2)),
        Line("VERSION2", rec.VerText),
        Line("GASSANKBN", rec.GassanKbn),
        Line("USEMYNUMBER", rec.UseMyNumber),
    };
}

// Blanks are trimmed on both sides. Empty text, trailing characters or an out-of-range value give
// 0: " 12 " gives 12, and "12a" gives 0.
int32_t ToIntOrZero(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int32_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return n;
}

}  // namespace

std::string CompanyDatabaseFile(const std::string& dataPath) {
    return IncludeTrailingBackslash(dataPath) + CompanyDatabaseFileName();
}

std::string DataInfoFile(const std::string& dataPath) {
    std::string name = CompanyDatabaseFileName();
    const auto dot = name.rfind('.');
    // Only the last extension is dropped, so "rwacc.fdb" gives "rwacc.ini"; a name without a dot
    // simply gets ".ini" added.
    if (dot != std::string::npos) name.erase(dot);
    return IncludeTrailingBackslash(dataPath) + name + ".ini";
}

const char* DataInfoSectionName(TDataInfoSection section) {
    switch (section) {
    case TDataInfoSection::DataSts: return kDataSts;
    case TDataInfoSection::DataInfo: return kDataInfo;
    // Both names no single section, so it falls through to the empty name.
    case TDataInfoSection::Both: break;
    }
    return "";
}

void ParseVersion1(const std::string& text, int32_t& major, int32_t& minor1, int32_t& minor2) {
    int32_t* parts[3] = {&major, &minor1, &minor2};
    // All three are zeroed first, so a short text leaves its missing parts at 0.
    for (int32_t* p : parts) *p = 0;
    if (text.empty()) return;
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t dot = text.find('.', start);
        *parts[i] = ToIntOrZero(std::string_view(text).substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

TDataInfomationRec ReadDataInfoFile(const std::string& dataPath) {
    TDataInfomationRec rec;
    try {
        const IniFile ini(DataInfoFile(dataPath));
        // Missing status keys read as free (dsFree) and not taken (ssNotTaken), not as 0.
        rec.Status = ini.ReadInteger(kDataSts, "STATUS", dsFree);
        rec.OpCode = ini.ReadInteger(kDataSts, "OPCODE", 0);
        rec.OpName = ini.ReadString(kDataSts, "OPERATOR", "");
        rec.ShareStatus = ini.ReadInteger(kDataSts, "SHARE_STATUS", ssNotTaken);
        rec.ShareOpCode = ini.ReadInteger(kDataSts, "SHARE_OPCODE", 0);
        rec.ShareOpName = ini.ReadString(kDataSts, "SHARE_OPERATOR", "");
        rec.UpdateLock = ini.ReadInteger(kDataSts, "UPDATE_LOCK", 0);

        rec.DataListName = ini.ReadString(kDataInfo, "DATALISTNAME", "");
        rec.Code = ini.ReadString(kDataInfo, "CODE", "");
        rec.DataKbn = ini.ReadInteger(kDataInfo, "DATAKBN", 0);
        rec.CodeKbn = ini.ReadInteger(kDataInfo, "CODEKBN", 0);
        rec.Shougou = ini.ReadString(kDataInfo, "SHOUGOU", "");
        rec.Kana = ini.ReadString(kDataInfo, "KANA", "");
        rec.Nendo = ini.ReadInteger(kDataInfo, "NENDO", 0);
        rec.Kishu = ini.ReadString(kDataInfo, "KISHU", "");
        rec.Kimatu = ini.ReadString(kDataInfo, "KIMATU", "");
        rec.Tanto = ini.ReadInteger(kDataInfo, "TANTO", 0);
        rec.Siten = ini.ReadInteger(kDataInfo, "SITEN", 0);
        rec.SitenCnt = ini.ReadInteger(kDataInfo, "SITENCNT", 0);
        rec.Bumon = ini.ReadInteger(kDataInfo, "BUMON", 0);
        rec.BumonCnt = ini.ReadInteger(kDataInfo, "BUMONCNT", 0);
        rec.Siwake = ini.ReadInteger(kDataInfo, "SIWAKE", 0);
        rec.TotalSiwake = ini.ReadInteger(kDataInfo, "TOTALSIWAKE", 0);
        ParseVersion1(ini.ReadString(kDataInfo, "VERSION1", ""), rec.VerMajor, rec.VerMinor1, rec.VerMinor2);
        rec.VerText = ini.ReadString(kDataInfo, "VERSION2", "");
        rec.GassanKbn = ini.ReadInteger(kDataInfo, "GASSANKBN", 0);
        rec.UseMyNumber = ini.ReadInteger(kDataInfo, "USEMYNUMBER", 0);
        // This runs after both sections are read, so the company name from SHOUGOU is already
        // there.
        if (rec.DataListName.empty()) rec.DataListName = rec.Shougou;
    } catch (const std::exception&) {
        // A failure part way through drops the partly filled record and returns the
        // default-constructed one, not the per-key defaults above.
        return TDataInfomationRec{};
    }
    return rec;
}

bool WriteDataInfoFile(const std::string& dataPath, TDataInfoSection section, const TDataInfomationRec& rec) {
    try {
        // Buffered mode collects the changes; nothing reaches the disk before UpdateFile.
        IniFile ini(DataInfoFile(dataPath), IniFile::Mode::Buffered);
        // Both writes both sections; a section not covered by `section` is left untouched.
        if (section != TDataInfoSection::DataInfo) ini.WriteSectionValues(kDataSts, DataStsLines(rec));
        if (section != TDataInfoSection::DataSts) ini.WriteSectionValues(kDataInfo, DataInfoLines(rec));
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The platform wrote each key with its own open-write-flush and a pause so that other programs
// never saw half a state; one atomic replacement of the file gives them the same guarantee.
bool WriteStateKeys(const std::string& dataPath, const char* statusKey, const char* opCodeKey,
                    const char* opNameKey, int status, int32_t opCode, const std::string& opName) {
    try {
        IniFile ini(DataInfoFile(dataPath), IniFile::Mode::Buffered);
        ini.WriteInteger(kDataSts, statusKey, status);
        // Freeing the data clears who held it; any other status overwrites both operator keys.
        if (status == dsFree) {
            ini.DeleteKey(kDataSts, opCodeKey);
            ini.DeleteKey(kDataSts, opNameKey);
        } else {
            ini.WriteInteger(kDataSts, opCodeKey, opCode);
            ini.WriteString(kDataSts, opNameKey, opName);
        }
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool WriteStatusKeys(const std::string& dataPath, int status, int32_t opCode, const std::string& opName) {
    // These are the status keys of the data set itself.
    return WriteStateKeys(dataPath, "STATUS", "OPCODE", "OPERATOR", status, opCode, opName);
}

bool WriteShareStatusKeys(const std::string& dataPath, int shareStatus, int32_t opCode, const std::string& opName) {
    // These are the same three steps on the keys for the shared data.
    return WriteStateKeys(dataPath, "SHARE_STATUS", "SHARE_OPCODE", "SHARE_OPERATOR", shareStatus, opCode, opName);
}

}  // namespace rendo
