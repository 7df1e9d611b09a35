#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "AppInfo.h"

namespace rendo {

//! The shared frame's own copies of the application information and the few values every shared
//! screen reads. Folder values are in native form ("orvane/tessorzaimu").
struct TSharedSettings {
    std::string ApplicationName;  // shown in messages of shared code; empty until the first show
    std::string WindowsUserName;  // the user the program runs as
    int OemMode = 0;

    std::string CompanyName;
    std::string CompanyUrl;
    std::string Since;
    std::string AppName;
    std::string HomeDir;
    std::string ShareDir;
    std::string ServerDir;
    std::string ServerTempDir;
    std::string DataDefFile;
    std::string DataFile;
    std::string DataBackupFile;
    std::string DataIniFile;
    int32_t DataListCnt = 120;
    std::string EChoboDataDir;
    std::string MeruloHomeDir;
    std::string DevudideDataDir;
    std::string DevudideDataBackupFile;
    //! Initial-data file names of the data kinds 11, 21, 22, 23 and 31.
    std::array<std::string, 5> InitDataFiles;

    //! The database login a fresh client settings file starts with (from "rendo.ini" beside the
    //! program). The password is a secret: never log or show it.
    std::string DefaultDbUser;
    std::string DefaultDbPassword;
};

//! The data kinds whose initial-data file names the shared settings hold, in order.
inline constexpr std::array<int, 5> kInitDataKinds = {11, 21, 22, 23, 31};

//! Fills the initial-data file name pattern ("acc%d.gbk") with a data kind. The pattern comes from a
//! file, so only one integer conversion ("%d", "%03d", ...) and "%%" are accepted; anything else
//! throws std::runtime_error naming the pattern.
std::string FormatInitDataFile(std::string_view pattern, int kind);

//! Copies the application information into the shared settings and sets the OEM mode from it.
void CopyAppInfoToSharedSettings(const TAppInfoRec& rec, TSharedSettings& shared);

}  // namespace rendo
