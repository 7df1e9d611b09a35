#pragma once
#include <cstdint>
#include <string>

namespace rendo {

//! How this computer reaches the accounting databases, and who is logged on. Set up from the client
//! settings file at start-up and by the logon; read by the data module.
struct TConnectionSettings {
    //! 0 data on this computer, 1 data on a database server, 2 server-based-computing host.
    int DataPlaceMode = 0;
    std::string ServerName;
    std::string SysDir;  // folder of the system database
    std::string DbUser;
    std::string DbPassword;  // a secret: never log or show it
    bool GoGlobal = false;   // the server-based-computing flag of the section
    bool UseGroup = false;   // user groups are in use
    // How long a server may take to accept a connection and to answer a call, in seconds (0: wait
    // for ever); a server that stopped answering would otherwise hold the program for good.
    int32_t ConnectTimeout = 15;
    int32_t ReplyTimeout = 60;
    int32_t GroupId = 0;
    int32_t OperatorCode = 0;
    std::string OperatorName;
    std::string PcName;
    std::string LogDir;
    std::string SelectedDataPath;  // folder of the chosen company data set
};

}  // namespace rendo
