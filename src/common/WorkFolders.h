#pragma once
#include <stdexcept>
#include <string>

#include "ConnectionSettings.h"
#include "SharedSettings.h"

namespace rendo {

//! The program's working folders, all without a trailing "/". The log folder is the connection
//! settings' LogDir.
struct TWorkFolders {
    std::string ProgramDir;
    std::string ProductDir;  // parent of the program folder, with print, help and sql below it
    std::string PrintDir;
    std::string HelpDir;
    std::string SqlDir;
    std::string DataDir;        // common application data and Zaimu/HomeDir
    std::string IniDir;         // target settings file
    std::string WorkDir;        // working files of shared screens
    std::string SystemTempDir;  // TEMP when it exists, else empty
    std::string EChoboDir;
    std::string DocDataDir;  // the user's documents and Zaimu/HomeDir
    std::string SystemDir;
    std::string DefaultSysDir;       // default folder of the system database
    std::string ClientSettingsFile;  // Zaimu/AppName + ".ini" in the data folder
};

TWorkFolders& WorkFolders();

//! A start-up failure of InitFolders; what() is the text to show.
class EInitFoldersError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! Resolves and creates the working folders from the application information, sets the start values
//! of the connection settings and reads the client settings file, writing a default one when it is
//! missing or its LOCAL section is empty. Throws EInitFoldersError with the text to show; other
//! errors (a settings file that is not CP932, a folder that cannot be made) pass as they are.
void InitFolders(const std::string& programFile, TConnectionSettings& cs, TSharedSettings& shared);

}  // namespace rendo
