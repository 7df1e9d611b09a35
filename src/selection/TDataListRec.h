#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "ZeroDate.h"

namespace rendo {

//! One row of the data list (a main row of DATALIST or a child row of CHILD_DATALIST), as the
//! selection works with it. Paths are in native form.
struct TDataListRec {
    using Date = std::chrono::year_month_day;

    int32_t Rec = 0;    // REC
    int32_t RowNo = 0;  // ROWNO; 0 for a main row
    int32_t GroupId = 0;
    std::string DataCode;
    std::string EntText;  // data list name; empty for a free row
    std::string Shougou;
    int32_t Nendo = 0;
    std::string PeriodText;  // "start ～ end"
    Date Kishu = kZeroDate;
    Date Kimatu = kZeroDate;
    int32_t NetDrive = 0;  // 1: the folder is a shared folder on a server
    std::string DataPath;  // PASNAME
    std::string LocalPath;  // the working folder (LocalPathOfRow)
    int32_t DataType = 0;
    int32_t CodeType = 0;
    int32_t DataLock = 0;   // operator code holding a data lock; 0 = none
    int32_t KyoyuLock = 0;  // 1: the shared data has been taken to its working copy
    int32_t Tantou = 0;
    int32_t VerMajor = 0;
    int32_t VerMinor1 = 0;
    int32_t VerMinor2 = 0;
    std::string VerText;
    int32_t UpdateLock = 0;
    int32_t Gassan = 0;  // 0 ordinary; 1, 2 main row of a consolidation; 10 sub-data set
    std::string DispName;
    int32_t DataStatus = 0;  // 1: damaged
    std::string Yobi1, Yobi2, Yobi3;
    int32_t SpareNumber = 0;
    std::string SpareText;
};

using TDataListArray = std::vector<TDataListRec>;

//! A main row with its child rows.
struct TDataSentakuRec {
    TDataListRec Row;
    TDataListArray Children;
};

using TDataSentakuRecArray = std::vector<TDataSentakuRec>;

}  // namespace rendo
