#pragma once
#include <cstdint>
#include <string>

#include "SessionContext.h"

namespace rendo {

//! What the operator typed and chose at logon.
struct TLogonEntry {
    int ConnectionKind = 0;  // 0 stand-alone, 1 client/server, 2 server-based computing
    std::string GroupText;   // read only on a server-based host (kind 2) with user groups in use
    std::string OperatorCodeText;
    std::string Password;  // a secret: never logged, shown or stored
    //! The program's name in the closing message.
    std::string ApplicationName = "ロメダ連動コンポーネント";
    //! Name of the hosting solution of connection kind 2, for its reasons.
    std::string HostingSolutionName;
    //! When not empty, the server to log on to instead of the one of the client settings file; the
    //! file learns it only from a logon that succeeded.
    std::string ServerName;
    //! Likewise the folder of the system database on that server (the settings dialog's data place).
    std::string SysDir;
};

//! How the logon ended, and where the dialog puts the focus when it stays open.
enum class TLogonResult { LoggedOn, StayOpen, Cancel };
enum class TLogonFocus { None, OperatorCode };

struct TLogonOutcome {
    TLogonResult Result = TLogonResult::StayOpen;
    TLogonFocus Focus = TLogonFocus::None;
    //! The server pauses this code after failures in a row and checked no password: nothing is
    //! shown yet, as the wizard and the command line each say it in their own words.
    bool Paused = false;
};

//! The logon: checks the entry, connects the system database and lets the server check the
//! operator's code and password (LOGONUSERTEST). On success the connection stays, the operator is
//! known and the chosen connection kind is saved in the client settings file. Every refusal is
//! shown through the message boxes and leaves the dialog open; only a failure of the logon query
//! itself ends with Cancel, which ends the program.
TLogonOutcome LogonOk(TSessionContext& ctx, const TLogonEntry& entry);

}  // namespace rendo
