/*
 * Writes the intermediate XML file for one target and keeps that target's settings. The
 * constructor works out the program name, the folders, the product name and version from the
 * registry, the window title, the function id and the data selection kind, then loads the target's
 * section of Romeda.ini. WriteIntermediateFile adds SYSTEM, then BASIC, then the caller's data
 * nodes, checks the target file, and saves it as Shift_JIS. Settings are written back by
 * SaveTargetSettings, or by the destructor when that was not called; RememberTarget changes the
 * client and file name that get saved.
 */
#include "TComDataExport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "AppInfo.h"
#include "DateFormat.h"
#include "EDataExportError.h"
#include "Folders.h"
#include "IniFile.h"
#include "ReadProductRegistryValue.h"
#include "Registry.h"
#include "ZeroDate.h"

namespace rendo {
namespace {

const char* const kMinimumVersion = "9.0.0";

// Section of the target settings file for a target code; empty for a code that has none.
std::string TargetSettingsSection(TTargetKind target) {
    // A target code with no entry here gives an empty section, and then settings are neither
    // loaded nor saved.
    const std::string_view targetCode = TargetCode(target);
    static const struct {
        const char* code;
        const char* section;
    } kSections[] = {
        {"HJ", "HOJINZEI"},     {"HJ_G", "HOJINZEI_G"},       {"SY", "SYOUHIZEI"},
        {"UG", "UTIWAKESYO"},   {"UG_G", "GAIKYOUSYO"},       {"ST", "SYOTOKUZEI"},
        {"ST_G", "SYOTOKUZEI_G"}, {"RC", "RENKETUNOUZEI"},    {"RC_G", "RENKETUNOUZEI_G"},
    };
    for (const auto& s : kSections)
        if (targetCode == s.code) return s.section;
    return {};
}

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Yyyymmdd(const TComDataExport::Date& date) { return FormatDateTime("yyyymmdd", date); }

}  // namespace

TComDataExport::TComDataExport(const TTargetIdentity& identity, const std::string& programPath,
                               const std::string& exportFileName, int32_t callerValue, const TAppInfoRec& appInfo)
    : target_(identity.kind), callerValue_(callerValue), gyoumuPrefix_(identity.gyoumuPrefix) {
    // find_last_of returns npos when there is no '/', and npos + 1 wraps to 0, so the whole path
    // is taken.
    programFileName_ = UpperAscii(programPath.substr(programPath.find_last_of('/') + 1));
    programFolder_ = ExtractFileDir(programPath);

    dataFolder_ = ExcludeTrailingBackslash(GetAppDataFolder(true)) + "/" + NormalisePath(appInfo.Zaimu.HomeDir);
    settingsFolder_ = dataFolder_ + "/ini";
    // A folder that cannot be made shows up when the settings are written back; reading a
    // missing file gives empty settings, as for a first run.
    EnsureFolder(settingsFolder_);

    auto hive = OpenLocalMachineRegistry();
    programName_ = ReadProductRegistryValue(*hive, appInfo.Application.RegKey, appInfo.Zaimu.RegKey, "Product");
    programVer_ = ReadProductRegistryValue(*hive, appInfo.Application.RegKey, appInfo.Zaimu.RegKey, "Version");

    minimumVersion_ = kMinimumVersion;
    connectedProgramVer_ = kMinimumVersion;
    const std::string pattern = identity.windowTitlePattern;
    const size_t slot = pattern.find("%s");
    // The first "%s" in the pattern is replaced by the product name from the registry; a pattern
    // without one is used as it is.
    windowTitle_ = slot == std::string::npos ? pattern : pattern.substr(0, slot) + programName_ + pattern.substr(slot + 2);
    targetProductName_ = identity.productName;
    formatVersion_ = 1;
    // The caller's value is the function id when non-zero, otherwise 1.
    functionId_ = callerValue != 0 ? callerValue : 1;
    const std::string_view code = TargetCode(target_);
    // Kind 2 for codes containing ST, 0 for SY, 1 otherwise; ST is tested first.
    dataSelectionKind_ = 1;
    if (code.find("ST") != std::string_view::npos)
        dataSelectionKind_ = 2;
    else if (code.find("SY") != std::string_view::npos)
        dataSelectionKind_ = 0;
    char text[16];
    // For example, generation 12 gives "12.0" here and "12" below.
    std::snprintf(text, sizeof text, "%d.%d", kProductGeneration, 0);
    generationText_ = text;
    std::snprintf(text, sizeof text, "%d", kProductGeneration);
    generationNumberText_ = text;

    exportFileName_ = exportFileName;

    LoadTargetSettings();
}

// Saves on destruction unless a save already happened; a failure is only printed, as a destructor
// must not throw.
TComDataExport::~TComDataExport() {
    if (settingsSaved_) return;
    try {
        SaveTargetSettings();
    } catch (const std::exception& e) {
        std::cerr << TargetSettingsFile() << ": " << e.what() << '\n';
    }
}

std::string TComDataExport::TargetSettingsFile() const { return settingsFolder_ + "/Romeda.ini"; }

void TComDataExport::LoadTargetSettings() {
    const std::string section = TargetSettingsSection(target_);
    if (section.empty()) return;
    IniFile ini(TargetSettingsFile());
    settingsDataValue_ = ini.ReadString(section, "DATA", "");
    clientName_ = ini.ReadString(section, "KOMONSAKI", "");
    // Called by the tax-filing product, the file named on the command line stays.
    if (callerValue_ == 0) exportFileName_ = ini.ReadString(section, "EXPORTFILE", "");
}

void TComDataExport::SaveTargetSettings() {
    const std::string section = TargetSettingsSection(target_);
    if (!section.empty()) {
        // Buffered mode collects the writes, and UpdateFile writes them to the file together.
        IniFile ini(TargetSettingsFile(), IniFile::Mode::Buffered);
        ini.WriteString(section, "DATA", settingsDataValue_);
        ini.WriteString(section, "KOMONSAKI", clientName_);
        if (callerValue_ == 0) ini.WriteString(section, "EXPORTFILE", exportFileName_);
        ini.UpdateFile();
    }
    // Set even when the target has no section, so the destructor does not try again.
    settingsSaved_ = true;
}

void TComDataExport::RememberTarget(const std::string& clientName, const std::string& exportFileName) {
    clientName_ = clientName;
    exportFileName_ = exportFileName;
}

void TComDataExport::SetSystemNode(TXmlSaveDoc& xml) {
    auto root = xml.CreateRootNode("REPORT", "");
    auto system = xml.AddNode(root, "SYSTEM");
    xml.AddTextNode(system, "GYOUMUPREFIX", gyoumuPrefix_);
    xml.AddTextNode(system, "VERSION", std::to_string(formatVersion_));
    xml.AddTextNode(system, "FUNCTIONID", std::to_string(functionId_));
    xml.AddTextNode(system, "CONNECTEDPROGRAMVER", connectedProgramVer_);
    xml.AddTextNode(system, "PROGRAMNAME", programName_);
    xml.AddTextNode(system, "PROGRAMVER", programVer_);
}

void TComDataExport::SetBasicNode(TXmlSaveDoc& xml, const TExportConditions& c) {
    auto basic = xml.AddNode(nullptr, "BASIC");
    xml.AddTextNode(basic, "KOMONSAKINAME", c.ClientName);

    auto is = [this](std::initializer_list<std::string_view> prefixes) {
        for (auto p : prefixes)
            if (gyoumuPrefix_ == p) return true;
        return false;
    };
    auto fiscalYear = [&] {
        xml.AddTextNode(basic, "JIGYOUNENDOFROM", Yyyymmdd(c.PeriodStart));
        xml.AddTextNode(basic, "JIGYOUNENDOTO", Yyyymmdd(c.PeriodEnd));
    };

    // These prefixes carry the fiscal year; HJ21 and RC25 also get a fixed PATTERN block.
    if (is({"HJ16", "HJ13", "UG16", "UG13", "HJ18", "HJ19", "HJ21", "RC25"})) {
        fiscalYear();
        if (is({"HJ21", "RC25"})) {
            auto pattern = xml.AddNode(basic, "PATTERN");
            auto bs = xml.AddNode(pattern, "BS");
            xml.AddTextNode(xml.AddNode(bs, "CA"), "Doubtful", "A2");
            xml.AddTextNode(xml.AddNode(bs, "PPE"), "DepImp", "B6");
            auto ioa = xml.AddNode(bs, "IOA");
            xml.AddTextNode(ioa, "Doubtful", "C2");
            xml.AddTextNode(ioa, "DepImp", "D6");
            auto pl = xml.AddNode(pattern, "PL");
            xml.AddTextNode(pl, "Sales", "E3");
            xml.AddTextNode(pl, "Cos", "F1");
            xml.AddTextNode(pl, "Sga", "G1");
        }
    } else if (is({"SY13", "SY26"})) {
        fiscalYear();
        // The purchase-tax method follows the sales one, except under simplified taxation, where
        // it is left empty.
        const std::string uriage = c.AccumulationMethod != 0 ? "2" : "1";
        xml.AddTextNode(basic, "HOUJINKOJINKUBUN", c.DataKind == 2 ? "2" : "1");
        xml.AddTextNode(basic, "KAZEIKUBUN", c.SimplifiedTaxation != 0 ? "2" : "1");
        xml.AddTextNode(basic, "KEIKASHOCHIKAZEISHISAN", gyoumuPrefix_ == "SY13" ? "2" : "1");
        xml.AddTextNode(basic, "URIAGEZEIGAKUKEISAN", uriage);
        xml.AddTextNode(basic, "SHIIREZEIGAKUKEISAN", c.SimplifiedTaxation != 0 ? "" : uriage);
    } else if (gyoumuPrefix_ == "ST14" && (functionId_ == 1 || functionId_ == 3)) {
        xml.AddTextNode(basic, "AOSIROKUBUN", "1");
        fiscalYear();
        xml.AddTextNode(basic, "SYOTOKUSYURUI", std::to_string(c.IncomeKind));
    } else if (gyoumuPrefix_ == "ST14" && (functionId_ == 2 || functionId_ == 4)) {
        fiscalYear();
        const char* hasuu = c.RoundingKind == 1 ? "3" : c.RoundingKind == 2 ? "2" : "1";
        xml.AddTextNode(basic, "HASUU_SYOUKYAKU", hasuu);
    } else {
        // Any other prefix, or ST14 with a function id other than 1 to 4, throws code 256 before
        // anything is saved.
        throw EDataExportError("業務Prefixが条件に加えられていません。", "SetBasicNode(BASICﾉｰﾄﾞを作成)", 256);
    }
}

void RefuseForeignTarget(const std::string& fileName) {
    std::error_code ec;
    // symlink_status makes a link itself count as not a regular file; a missing file, anything not
    // regular, and an empty file may all be written.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(fileName, ec))) return;
    std::ifstream in(fileName, std::ios::binary);
    char head[5] = {};
    in.read(head, sizeof head);
    // A file of 1 to 4 bytes can never equal "<?xml", so it is refused too.
    if (in.gcount() == 0 || std::string_view(head, static_cast<size_t>(in.gcount())) == "<?xml") return;
    throw std::runtime_error("出力先のファイルは中間ファイルではないため、上書きできません。\r" + fileName);
}

void TComDataExport::WriteIntermediateFile(const TExportConditions& conditions, const TDataSection& data) {
    // The whole document is built in memory before the target is checked and saved, so a throw
    // from SetBasicNode, the data section or the check leaves an existing file as it was.
    TXmlSaveDoc xml("1.0", "Shift_JIS", "");
    SetSystemNode(xml);
    SetBasicNode(xml, conditions);
    data(xml);
    RefuseForeignTarget(conditions.ExportFile);
    xml.SaveToFile(conditions.ExportFile);
}

}  // namespace rendo
