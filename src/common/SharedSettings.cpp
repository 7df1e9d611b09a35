/*
 * Turns the application information record into the shared settings. Folder values pass through
 * NormalisePath, the OEM mode comes from OemModeOf, and each initial-data file name is built by
 * filling the record's DataInitFile pattern with one data kind. FormatInitDataFile checks the
 * pattern by hand before any part of it reaches snprintf, so a value it does not accept throws
 * instead of being formatted.
 */
#include "SharedSettings.h"

#include <cstdio>
#include <stdexcept>

#include "Folders.h"

namespace rendo {

std::string FormatInitDataFile(std::string_view pattern, int kind) {
    auto bad = [&] {
        return std::runtime_error("AppInfo.ini の DataInitFile の値が正しくありません。(" + std::string(pattern) + ")");
    };
    std::string out;
    bool used = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // "%%" becomes one literal percent sign and is not counted as the pattern's conversion.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[-0][width][.precision]d, checked before it reaches snprintf.
        size_t j = i + 1;
        while (j < pattern.size() && (pattern[j] == '-' || pattern[j] == '0')) ++j;
        // Width and precision digits are counted together, so "%03d" has 2 and "%.12345d" has 5
        // and is refused.
        size_t digits = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') ++j, ++digits;
        if (j < pattern.size() && pattern[j] == '.') {
            ++j;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') ++j, ++digits;
        }
        // Throws on a second conversion, on a '%' that ends the pattern, or on any conversion
        // letter but 'd'; "acc%03d.gbk" with kind 11 passes and gives "acc011.gbk".
        if (used || j >= pattern.size() || pattern[j] != 'd' || digits > 4) throw bad();
        const std::string conversion(pattern.substr(i, j - i + 1));
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, conversion.c_str(), kind);
        out += buffer;
        used = true;
        // Moves past the 'd' so that the loop's increment starts at the next pattern character.
        i = j;
    }
    return out;
}

void CopyAppInfoToSharedSettings(const TAppInfoRec& rec, TSharedSettings& shared) {
    shared.OemMode = OemModeOf(rec);
    shared.CompanyName = rec.Company.Name;
    shared.CompanyUrl = rec.Company.URL;
    shared.Since = rec.Application.Since;
    shared.AppName = rec.Zaimu.AppName;
    shared.HomeDir = NormalisePath(rec.Zaimu.HomeDir);
    shared.ShareDir = NormalisePath(rec.Zaimu.ShareDir);
    shared.ServerDir = NormalisePath(rec.Zaimu.ServerDir);
    shared.ServerTempDir = NormalisePath(rec.Zaimu.ServerTempDir);
    shared.DataDefFile = rec.Zaimu.DataDefFile;
    shared.DataFile = rec.Zaimu.DataFile;
    shared.DataBackupFile = rec.Zaimu.DataBackupFile;
    shared.DataIniFile = rec.Zaimu.DataIniFile;
    shared.DataListCnt = rec.Zaimu.DataListCnt;
    shared.EChoboDataDir = NormalisePath(rec.EChobo.DataDir);
    shared.MeruloHomeDir = NormalisePath(rec.Merulo.HomeDir);
    shared.DevudideDataDir = NormalisePath(rec.Devudide.DataDir);
    shared.DevudideDataBackupFile = rec.Devudide.DataBackupFile;
    // InitDataFiles[i] receives the name for kInitDataKinds[i], so both arrays share one order.
    for (size_t i = 0; i < kInitDataKinds.size(); ++i)
        shared.InitDataFiles[i] = FormatInitDataFile(rec.Zaimu.DataInitFile, kInitDataKinds[i]);
}

}  // namespace rendo
