#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataListText.h"
#include "ExportOptions.h"
#include "NamedMutex.h"

namespace rendo {

class TDM;
class TUtiwakesyoDataExport;

//! How one data set ended.
enum class TExportEnd {
    Created,  // the file was written
    Stopped,  // stopped with a notice
    Failed,   // the export itself failed
    Refused,  // the data set did not pass the checks the wizard makes before it opens one
};

//! The wizard's road without a window: start-up, logon, data list, opening a data set, the finish
//! step's export and the release of everything at the end. Everything it has to say goes through
//! the message boxes (the console ones in rendo-export) in the wizard's words.
class TExportSession {
public:
    explicit TExportSession(std::string programFile);
    //! Releases the databases and the logon (Release).
    ~TExportSession();
    TExportSession(const TExportSession&) = delete;
    TExportSession& operator=(const TExportSession&) = delete;

    //! The start-up checks and settings: single instance, application information, export object,
    //! product version, working folders, data module. False when the program has to end.
    bool StartUp();
    //! Logs the operator on to the system database (on this computer, or on `server`) and loads the
    //! operator's settings. False when the logon was refused.
    bool LogOn(const std::string& operatorCode, const std::string& password, const std::string& server);

    //! The named data sets of the data list with their sub-data sets, in the list's order.
    bool ReadDataList(std::vector<TExportCandidate>& out);

    //! Opens the data set in `workingPath` as the wizard does, exports it with the options' range
    //! and tax mode to `outFile` and releases it again.
    TExportEnd ExportDataSet(const std::string& workingPath, const TExportOptions& options, const std::string& outFile);

    //! The file the wizard offers when none is given (the last one used), absolute.
    std::string RememberedExportFile() const;
    //! Puts back the client name and file of the target settings as they were at start-up, so that
    //! a run over many data sets leaves the wizard's remembered file alone.
    void KeepRememberedTarget();

    //! Releases the company data set, removes the logon row and disconnects; safe to call again.
    void Release();

private:
    TExportEnd Refuse();
    void ReleaseCompany();

    std::string programFile_;
    std::optional<NamedMutex> mutex_;
    std::unique_ptr<TUtiwakesyoDataExport> exporter_;
    std::unique_ptr<TDM> dm_;
    std::string startClientName_, startExportFile_;
    bool loggedOn_ = false;
    bool companyConnected_ = false;
};

}  // namespace rendo
