#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "ExportConditions.h"
#include "ProductGeneration.h"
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

    //! `programPath` is the running program's file; `exportFileName` and `callerValue` come from the
    //! command line (empty and 0 when the program was started on its own). Reads the registry and
    //! the target settings file; creates the settings folder when it is missing.
    TComDataExport(const std::string& programPath, const std::string& exportFileName, int32_t callerValue,
                   const TAppInfoRec& appInfo);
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
    //! Reads from the data set what the DATA section is made of, before the document exists (the
    //! document library and the document would otherwise be held through the whole read), and
    //! returns what appends it. By default nothing is read ahead: SetDataNode does all the work.
    virtual TDataSection PrepareData(const TExportConditions& conditions);
    //! Appends the DATA section of this kind of target.
    virtual void SetDataNode(TXmlSaveDoc& xml, const TExportConditions& conditions) = 0;

    //! Reads the data (PrepareData), tells DataRead, then builds the whole file in memory (SYSTEM,
    //! BASIC, DATA) and saves it to the conditions' file.
    //! Nothing is written unless every section was built; an existing file is then replaced whole.
    void SaveIntermediateFile(const TExportConditions& conditions);

    // Identity and folders. The program's name, folder and drive are kept for the frame; the export
    // does not use them.
    std::string ProgramFileName;  // upper-cased
    std::string ProgramFolder;
    std::string ProgramDrive;  // empty: paths here have no drive
    std::string DataFolder;  // common application-data folder / HomeDir
    std::string SettingsFolder;  // DataFolder/ini
    std::string WindowTitle;
    std::string TargetProductName;  // empty when the object failed to initialise
    std::string TargetCode;
    int32_t CallerValue = 0;
    //! Called once the data set has been read for a file, before the file is built: what the read
    //! alone needed may be given back from here.
    std::function<void()> DataRead;
    std::string GyoumuPrefix;  // written as GYOUMUPREFIX, selects the BASIC variant
    int32_t FormatVersion = 1;  // VERSION
    int32_t FunctionId = 1;  // FUNCTIONID: the caller value, or 1 when it is 0
    std::string ConnectedProgramVer;  // CONNECTEDPROGRAMVER
    std::string ProgramName;  // PROGRAMNAME: registered product name, empty when not found
    std::string ProgramVer;  // PROGRAMVER: registered version, empty when not found
    std::string MinimumVersion;  // lowest product and data version accepted

    // The target settings shared with the tax-filing product: the client and the file last used.
    std::string ClientName;  // KOMONSAKI
    std::string ExportFileName;  // EXPORTFILE
    std::string SettingsDataValue;  // DATA, written back unchanged
    int32_t DataSelectionKind = 1;
    std::string GenerationText;  // "9.0"
    std::string GenerationNumberText;  // "9"

private:
    bool settingsSaved_ = false;
};

//! Throws std::runtime_error when `fileName` is an existing file that is neither empty nor XML:
//! a mistyped target must not replace a database, a document or anything else of the user's.
void RefuseForeignTarget(const std::string& fileName);

}  // namespace rendo
