#pragma once
#include <cstdint>
#include <string>

namespace rendo {

//! "AppInfo.ini" beside the program: which product family, folders, file names and registry words
//! the program belongs to. Folder values stand as the file has them ("orvane\tessorzaimu").
struct TAppInfoRec {
    struct TApplication {
        std::string OEM;
        std::string Since;
        std::string RegKey;
        std::string Qel;
        std::string QelAlias;
        int32_t VerMajorDiff = 0;
        int32_t VerMinorDiff = 0;
        int32_t VerRevDiff = 0;
        std::string VerTest;
        std::string WebMeruloServer;
        bool operator==(const TApplication&) const = default;
    };
    TApplication Application;
    struct TCompany {
        std::string Name;
        std::string ZipCode;
        std::string Addr;
        std::string TEL;
        std::string FAX;
        std::string Mail;
        std::string URL;
        bool operator==(const TCompany&) const = default;
    };
    TCompany Company;
    struct TZaimu {
        std::string AppName;
        std::string AppTitle;
        std::string AppTitle_CL;
        std::string RegKey;
        std::string HomeDir;
        std::string ShareDir;
        std::string ServerDir;
        std::string ServerTempDir;
        std::string DataDefFile;
        std::string DataFile;
        std::string DataBackupFile;
        std::string DataInitFile;
        std::string DataIniFile;
        int32_t DataListCnt = 0;
        bool operator==(const TZaimu&) const = default;
    };
    TZaimu Zaimu;
    struct TEChobo {
        std::string AppTitle;
        std::string DataDir;
        std::string WriteDirFmt;
        bool operator==(const TEChobo&) const = default;
    };
    TEChobo EChobo;
    struct TMerulo {
        std::string AppTitle;
        std::string RegKey;
        std::string HomeDir;
        bool operator==(const TMerulo&) const = default;
    };
    TMerulo Merulo;
    struct TDevudide {
        std::string AppTitle;
        std::string RegKey;
        std::string DataDir;
        std::string DataBackupFile;
        bool operator==(const TDevudide&) const = default;
    };
    TDevudide Devudide;
    struct TMenu {
        std::string DataCon;
        std::string DataCon01;
        std::string DataCon02;
        std::string DataCon03;
        std::string DataConQel01;
        std::string DataConQel02;
        bool operator==(const TMenu&) const = default;
    };
    TMenu Menu;

    bool operator==(const TAppInfoRec&) const = default;
};

//! The process-wide application information, filled once at start-up and read by everyone after.
TAppInfoRec& AppInfo();

//! Reads "AppInfo.ini" from the folder of `programFile` into `rec`. Results: 1 read; 0 no such file
//! (rec unchanged); -1 `Application`/`OEM` missing or empty (rec holds the built-in defaults);
//! -10 the file could not be read (rec holds what was read before the error).
int ReadAppInfo(const std::string& programFile, TAppInfoRec& rec);

//! The installation's file names of the system database and of a company data set's database
//! (the application information's, or the built-in names where it leaves them empty).
std::string SystemDatabaseFileName();
std::string CompanyDatabaseFileName();

//! Every field set to its built-in default.
void SetAppInfoDefaults(TAppInfoRec& rec);

//! The edition value that switches the shared OEM mode on (compared with case).
inline constexpr const char* kOemEditionCode = "FalvoruData";
//! 1 when the edition is the OEM one, 0 otherwise.
int OemModeOf(const TAppInfoRec& rec);

}  // namespace rendo
