#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rendo {

//! An error that the Firebird client library or server reported. Carries what the error
//! reporting needs: the Firebird error code (the first code of the status, e.g. 335544344),
//! the SQLCODE and the library's own message text (UTF-8).
class EFbError : public std::runtime_error {
public:
    EFbError(int64_t errorCode, int32_t sqlCode, const std::string& message, std::string unansweredServer = {})
        : std::runtime_error(message), errorCode_(errorCode), sqlCode_(sqlCode), unansweredServer_(std::move(unansweredServer)) {}

    int64_t ErrorCode() const { return errorCode_; }
    int32_t SQLCode() const { return sqlCode_; }
    std::string Message() const { return what(); }
    //! The server that did not answer within the time limits of the database's parameters, when
    //! that is why the call or the connection failed; else empty.
    const std::string& UnansweredServer() const { return unansweredServer_; }
    //! The server that was refused because it offers no Srp logon or no wire encryption, when
    //! that is why the attachment failed; else empty.
    const std::string& InsecureServer() const { return insecureServer_; }
    void SetInsecureServer(std::string server) { insecureServer_ = std::move(server); }

private:
    int64_t errorCode_;
    int32_t sqlCode_;
    std::string unansweredServer_;
    std::string insecureServer_;
};

//! What to tell a person about `server` having been refused for offering no Srp logon or no wire
//! encryption.
std::string InsecureServerNotice(const std::string& server);

//! What to tell a person about `server` having left a call or a connection unanswered lately:
//! the text the first time it is asked for after that, so that it is told once, else empty.
std::string TakeUnansweredServerNotice(const std::string& server);

//! A misuse of the access layer itself (no connection, transaction not active, unknown field or
//! parameter, a value that does not fit the asked type). Not a database error.
class EFbClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Firebird error codes that the program acts on.
inline constexpr int64_t kFbErrBadParameters = 335544325;    // bad parameters on attach or create
inline constexpr int64_t kFbErrConsistencyCheck = 335544333; // internal consistency check
inline constexpr int64_t kFbErrIo = 335544344;               // file input/output error
inline constexpr int64_t kFbErrNoPermission = 335544352;     // no permission, e.g. for the database file
inline constexpr int64_t kFbErrDynamicSql = 335544569;       // dynamic SQL error
inline constexpr int64_t kFbErrNetwork = 335544721;          // unable to complete network request
inline constexpr int64_t kFbErrServicePrivileges = 335544790; // the service needs an administrator
inline constexpr int64_t kFbErrShutdown = 335544528;         // the database is shut down
inline constexpr int64_t kFbErrWireCryptIncompatible = 335545064; // the server offers no wire encryption
inline constexpr int64_t kFbErrLoginRefused = 335545106;  // "error occurred during login": no logon method in common

//! Whether an error says that the database file itself may be damaged: its header, pages,
//! indexes or system tables are not what the engine expects. A refused open (no permission, a
//! missing file, a lock, the network) says nothing about the file and is not one of them.
inline bool IsDatabaseDamageError(int64_t code) {
    switch (code) {
    case 335544323:  // not a valid database
    case kFbErrConsistencyCheck:
    case 335544335:  // database file appears corrupt
    case 335544346:  // corrupt system table
    case 335544403:  // wrong page type
    case 335544404:  // database corrupted
    case 335544405:  // checksum error on a database page
    case 335544406:  // index is broken
    case 335544415:  // database corrupted
    case 335544547:  // internal consistency check (invalid RDB$CONSTRAINT_TYPE)
    case 335544649:  // bad checksum
    case 335544650:  // wrong page type
        return true;
    default:
        return false;
    }
}

}  // namespace rendo
