#pragma once
#include <stdexcept>
#include <string>

#include "DataInfoFile.h"
#include "SessionContext.h"
#include "TDataInfomationRec.h"
#include "TSeihinVersionList.h"

namespace rendo {

//! A shared data set that cannot be moved; what() is the text to show.
class ESharedDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! The description of a company data set and its state: in stand-alone mode the data information
//! file beside the company database, in client/server mode the data list and the server's list of
//! attachments. Works through the data module, which must exist.
class TDataInfomation {
public:
    //! Builds the product version list and takes the place mode of the connection settings.
    explicit TDataInfomation(TSessionContext& ctx);

    //! 0 stand-alone, 1 client/server, 2 server-based computing; files are written in modes 0 and
    //! above 2 only, and read in mode 0 only.
    int PlaceMode = 0;
    TDataInfomationRec Rec;
    TSeihinVersionList VersionList;

    void InitRec(TDataInfomationRec& rec) const { rendo::InitRec(rec); }

    //! Fills `rec` from the open company database, connecting `dataPath` first when none is open
    //! (and disconnecting again on failure). A dynamic SQL error (an older database) passes to the
    //! caller; other database errors are reported and give false.
    bool GetDataInfoRec(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec);

    //! The state and summary of a data set. False when there is nothing to read (stand-alone: neither
    //! database nor file) or, in client/server mode, when the data set is locked (then `rec` holds
    //! the lock). A stand-alone folder whose database has lost its file gets a fresh one.
    bool ReadIniFile(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec);
    //! Writes the section(s) where the place mode keeps files; true when nothing had to be written.
    bool WriteIniFile(const std::string& dataPath, TDataInfoSection section, const TDataInfomationRec& rec);

    //! Sets the state of a data set in its file (stand-alone): 1 frees it, any other names the
    //! logged-on operator.
    bool SetStatus(const std::string& dataPath, int status);
    bool SetShareStatus(const std::string& dataPath, int shareStatus);

    //! Re-reads the summary (and the update lock) from the data set's company database, opened for
    //! the purpose when it is not the open one, and writes the section; the state the file holds is kept.
    bool RefreshIniFile(const std::string& host, const std::string& dataPath, TDataInfoSection section);
    //! The list refresh of a data set on this computer: the DATAINFO section afresh as RefreshIniFile
    //! does, and the update lock of the company database written to DATASTS beside the state, so
    //! that neither the file nor the data list row taken from it keeps a lock lifted since. `rec`
    //! is the file as it is afterwards.
    bool RefreshListInfo(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec);

    //! Stores the data list name (its first 40 characters, trimmed; the stored one when blank) and
    //! the update lock in ACCDEF1 of the data set.
    bool UpdateDataInfomation(const std::string& host, const std::string& dataPath, const TDataInfomationRec& rec);

    //! Whether the logged-on operator may use the data set; a refusal is shown.
    bool IsUseData(const std::string& dataPath);

    //! Takes a shared data set to its working folder: 1 taken, 0 failed, -1 refused (damaged, or
    //! already taken by someone; the files are then copied for reading all the same). Throws
    //! ESharedDataError with the text to show unless `quiet`.
    int CopySharedToLocal(const std::string& sharedPath, const std::string& workPath, bool quiet);
    //! Returns a working copy to its shared folder, creating the folder again when it has gone:
    //! 1 returned, 0 failed.
    int CopyLocalToShared(const std::string& sharedPath, const std::string& workPath, bool quiet);

    //! Marks the open data set in use (dsInUse) or free (dsFree): the description rebuilt from the
    //! open database with that state, written where files are kept; the shared state in the file is
    //! kept. With `listUpdate` the data list row gets the summary.
    void MarkDataSet(const std::string& dataPath, TDataStatus status, bool listUpdate);

private:
    //! Whether the data module's company attachment is the one of `dataPath`.
    bool IsOpen(const std::string& host, const std::string& dataPath) const;
    bool FilesKept() const { return PlaceMode == 0 || PlaceMode > 2; }
    //! GetDataInfoRec without the journal counts, which are the costly part.
    bool ReadSummary(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec);
    //! The journal counts of the open company database into `rec`.
    void TakeSiwakeCounts(TDataInfomationRec& rec);
    bool ReadFromDataList(const std::string& host, const std::string& dataPath, TDataInfomationRec& rec);

    TSessionContext& ctx_;
};

//! The number an operator is known by within the group: the operator code without the group part.
int64_t OperatorNumber(int64_t operatorCode, int64_t groupId);

}  // namespace rendo
