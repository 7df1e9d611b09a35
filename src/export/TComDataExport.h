#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "ExportConditions.h"
#include "ProductGeneration.h"
#include "TargetKind.h"
#include "TXmlSaveDoc.h"
#include "ZeroDate.h"

namespace rendo {

struct TAppInfoRec;

//! The base of one kind of export target. It owns what does not depend on the data exported: the
//! target's identity, the header values of the intermediate file, the installed accounting
//! product's registered name and version, the target settings file shared with the tax-filing
//! product ("Romeda.ini"), and the SYSTEM and BASIC sections of the file. A kind of target adds
//! its DATA section. Each run gets its conditions as one value; freeing the object writes the
//! target settings back.
class TComDataExport {
public:
    using Date = std::chrono::year_month_day;

    //! Writes the target settings back (see SaveTargetSettings). A failure cannot be raised from
    //! here; it is written to standard error. Call SaveTargetSettings first to see it.
    virtual ~TComDataExport();
    TComDataExport(const TComDataExport&) = delete;
    TComDataExport& operator=(const TComDataExport&) = delete;

    //! The target settings file: "Romeda.ini" in the settings folder.
    std::string TargetSettingsFile() const;
    //! Reads DATA, KOMONSAKI and (only when the caller value is 0) EXPORTFILE of the target's section.
    void LoadTargetSettings();
    //! Writes them back. Throws std::runtime_error when the file cannot be written. After a
    //! successful call, freeing the object writes nothing more.
    void SaveTargetSettings();
    //! Freeing the object writes nothing: for an object beside the one whose settings are kept.
    void LeaveTargetSettings() { settingsSaved_ = true; }

    //! Creates REPORT as the document element and its SYSTEM section.
    void SetSystemNode(TXmlSaveDoc& xml);
    //! Appends the BASIC section for the 業務Prefix; EDataExportError 256 when it has no variant.
    void SetBasicNode(TXmlSaveDoc& xml, const TExportConditions& conditions);
    //! What appends a DATA section already read.
    using TDataSection = std::function<void(TXmlSaveDoc&)>;
    //! Builds the whole file in memory (SYSTEM, BASIC, then `data`) and saves it to the conditions'
    //! file. Nothing is written unless every section was built; an existing file is then replaced
    //! whole. A kind of target reads its data before it calls this, so that the document library
    //! and the document are not held through the read.
    void WriteIntermediateFile(const TExportConditions& conditions, const TDataSection& data);

    // Identity and folders, fixed by the constructor. The program's name, folder and drive are kept
    // for the frame; the export does not use them.
    const std::string& ProgramFileName() const { return programFileName_; }  // upper-cased
    const std::string& ProgramFolder() const { return programFolder_; }
    const std::string& ProgramDrive() const { return programDrive_; }  // empty: paths here have no drive
    const std::string& DataFolder() const { return dataFolder_; }  // common application-data folder / HomeDir
    const std::string& SettingsFolder() const { return settingsFolder_; }  // DataFolder/ini
    const std::string& WindowTitle() const { return windowTitle_; }
    const std::string& TargetProductName() const { return targetProductName_; }  // empty: failed to initialise
    TTargetKind Target() const { return target_; }
    int32_t CallerValue() const { return callerValue_; }
    const std::string& GyoumuPrefix() const { return gyoumuPrefix_; }  // written as GYOUMUPREFIX, selects BASIC
    int32_t FormatVersion() const { return formatVersion_; }  // VERSION
    int32_t FunctionId() const { return functionId_; }  // FUNCTIONID: the caller value, or 1 when it is 0
    const std::string& ConnectedProgramVer() const { return connectedProgramVer_; }  // CONNECTEDPROGRAMVER
    const std::string& ProgramName() const { return programName_; }  // registered product name, empty when not found
    const std::string& ProgramVer() const { return programVer_; }  // registered version, empty when not found
    const std::string& MinimumVersion() const { return minimumVersion_; }  // lowest product and data version
    int32_t DataSelectionKind() const { return dataSelectionKind_; }
    const std::string& GenerationText() const { return generationText_; }  // "9.0"
    const std::string& GenerationNumberText() const { return generationNumberText_; }  // "9"

    // The target settings shared with the tax-filing product: the client and the file last used.
    const std::string& ClientName() const { return clientName_; }  // KOMONSAKI
    const std::string& ExportFileName() const { return exportFileName_; }  // EXPORTFILE
    const std::string& SettingsDataValue() const { return settingsDataValue_; }  // DATA, written back unchanged
    //! The client and file that the target settings remember from now on (after a written file).
    void RememberTarget(const std::string& clientName, const std::string& exportFileName);

    //! What a kind of target is: its kind, its 業務Prefix and the product the file is for.
    struct TTargetIdentity {
        TTargetKind kind;
        const char* gyoumuPrefix;
        const char* productName;
        const char* windowTitlePattern;  // "%s": the accounting product's registered name
    };

protected:
    //! A kind of target names itself; `programPath` is the running program's file, `exportFileName`
    //! and `callerValue` come from the command line (empty and 0 when the program was started on its
    //! own). Reads the registry and the target settings file; creates the settings folder.
    TComDataExport(const TTargetIdentity& identity, const std::string& programPath, const std::string& exportFileName,
                   int32_t callerValue, const TAppInfoRec& appInfo);

private:
    bool settingsSaved_ = false;
    std::string programFileName_, programFolder_, programDrive_, dataFolder_, settingsFolder_;
    std::string windowTitle_, targetProductName_;
    TTargetKind target_;
    int32_t callerValue_ = 0;
    std::string gyoumuPrefix_;
    int32_t formatVersion_ = 1;
    int32_t functionId_ = 1;
    std::string connectedProgramVer_, programName_, programVer_, minimumVersion_;
    int32_t dataSelectionKind_ = 1;
    std::string generationText_, generationNumberText_;
    std::string clientName_, exportFileName_, settingsDataValue_;
};

//! Throws std::runtime_error when `fileName` is an existing file that is neither empty nor XML:
//! a mistyped target must not replace a database, a document or anything else of the user's.
void RefuseForeignTarget(const std::string& fileName);

}  // namespace rendo
