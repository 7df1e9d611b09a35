#pragma once
#include <cstdint>
#include <string>

#include "DataListPlace.h"
#include "SessionContext.h"
#include "TDataInfomationRec.h"
#include "TDataListRec.h"

namespace rendo {

class TFbQuery;

//! The data list of the system database: the company data sets of the operator's group with their
//! folders and summaries, and the shared data list of data sets kept on a server share. Reads and
//! maintains the rows through the data module's system database; failures are reported and give
//! a failure value with the database unchanged.
class TDataSentakuListCtl {
public:
    //! A control on the data place of the session's chosen data set, with the place mode of the
    //! connection settings.
    explicit TDataSentakuListCtl(TSessionContext& ctx);

    int PlaceMode = 0;     // copy of DataPlaceMode
    int32_t DataPlaceRec = 0;  // 0 standard place; another place only in modes 1 and 2
    int FilterMode = 0;    // 0 all rows, 1 named rows only, 2 free rows only
    int32_t NendoFilter = 0;
    std::string ShougouFilter;
    bool ReadOnly = false;  // every operation does nothing

    //! Main rows as read, each with its child rows.
    TDataSentakuRecArray Rows;
    //! All child rows of the group.
    TDataListArray Children;
    //! Rows of the shared data list read by ServerExecute.
    TDataSentakuRecArray ServerRows;

    //! DATALIST, or DATALIST_EX for another data place.
    std::string Table() const;
    TDataListPlace Place() const;

    //! Reads the main rows and the child rows of the group. Sort keys: 0 `customOrder` (an ORDER BY
    //! clause of the caller's own), 1 row number, 2 name, 3 fiscal year, 4 period start, 5 folder,
    //! 6 version, 7 data code; with keys 2 to 7 named rows come first and free rows after them.
    //! `excludeTaken` leaves out shared rows taken to this computer (stand-alone only).
    bool Execute(int sortKey, bool descending = false, bool excludeTaken = false, const std::string& customOrder = {});
    //! Reads the shared data list of a drive.
    bool ServerExecute(const std::string& driveLetter);

    //! One main row (rowNo 0) or child row, by number.
    bool GetDataListRecord(int32_t rec, int32_t rowNo, TDataListRec& out);
    //! The main row whose data path is `dataPath` (letter case ignored), with its child rows.
    bool GetDataListRecord(const std::string& dataPath, TDataSentakuRec& out);

    //! Writes a main row (created when it is not there).
    bool InsertDataListRecord(const TDataListRec& row);
    //! Deletes a data set: the extra rows above the row-number boundary that carry its data path,
    //! then its child rows.
    bool DeleteDataListRecord(const TDataListRec& row);
    bool UpdateDataListChildRecord(const TDataListRec& child);
    bool DeleteDataListChildRecord(int32_t rec, int32_t rowNo);

    //! Highest row number of the group (and place) plus `increment`; -1 on failure.
    int32_t GetDataFolderName(int32_t increment);
    //! 1 when a main or child row has this data path, 0 when none, -1 on failure.
    int IsDataPathToroku(const std::string& dataPath);

    //! Maps a selected (working) path back to its data list row's data path with the row's
    //! shared-taken and shared flags. A blank path fails.
    bool ConvLocalPathToSharePath(const std::string& path, std::string& sharePath, int32_t& kyoyuLock, int32_t& netDrive);
    //! The row of a shared data path with its working folder.
    bool GetLocalPathToData(const std::string& sharedPath, TDataListRec& out);

    //! Writes a row of the shared data list of a drive (created when missing).
    bool UpdateServerDataListRecord(const std::string& driveLetter, const TDataListRec& row);
    bool UpdateServerDataListChildRecord(const std::string& driveLetter, const TDataListRec& child);
    bool DeleteServerDataListChildRecord(const std::string& driveLetter, int32_t rec, int32_t rowNo);
    //! Copies the name, summary and update lock of a shared line into the rows of the shared data
    //! list that hold its shared folder (main and child rows, whatever their drive).
    bool UpdateServerListSummary(const TDataListRec& line);
    //! "sv%.4d" of the highest "sv" folder of `folder` on the drive plus `increment`; "sv0001" on error.
    std::string NewSharedFolderName(const std::string& folder, const std::string& driveLetter, int32_t increment);

    //! Closes the gaps among the extra rows above the row-number boundary (numbers boundary + 1, ...)
    //! in one transaction.
    bool CloseExtraRowGaps();

    //! Copies the summary of a data information record into the rows whose data path is `dataPath`.
    bool UpdateListSummary(const std::string& dataPath, const TDataInfomationRec& info);

    //! The row of a selected path with its children, the path as working folder: 1 found, 0 not.
    int ReadSharedRow(const std::string& path, TDataSentakuRec& out);
    //! Takes shared data to its working folder: 1 taken, 0 failed, -1 refused (the state box shown).
    //! Throws ESharedDataError with the text to show when the share cannot be reached.
    int TakeSharedData(TDataSentakuRec& row, bool withChildren);
    //! Returns the working copy to the share: 1 returned, 0 not.
    int ReturnSharedData(TDataSentakuRec& row, bool withChildren);

private:
    std::string PlaceCondition() const;
    void BindPlace(TFbQuery& q) const;
    TDataListRec ReadRow(TFbQuery& q, bool child) const;
    void AttachChildren();
    //! The child rows of a main row in their order, each with its working folder.
    bool ReadChildren(int32_t rec, TDataListArray& out);
    bool WriteRow(const char* logName, const char* message, const std::string& table, const TDataListRec& row,
                  bool child, const std::string& driveLetter);
    void RebuildSharedChildren(TDataSentakuRec& row);

    TSessionContext& ctx_;
};

//! The row-number boundary of the data lists (DataListCnt of the application information).
int32_t DataListBoundary(const TSessionContext& ctx);

}  // namespace rendo
