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
    EFbError(int64_t errorCode, int32_t sqlCode, const std::string& message)
        : std::runtime_error(message), errorCode_(errorCode), sqlCode_(sqlCode) {}

    int64_t ErrorCode() const { return errorCode_; }
    int32_t SQLCode() const { return sqlCode_; }
    std::string Message() const { return what(); }

private:
    int64_t errorCode_;
    int32_t sqlCode_;
};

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
inline constexpr int64_t kFbErrDynamicSql = 335544569;       // dynamic SQL error
inline constexpr int64_t kFbErrNetwork = 335544721;          // unable to complete network request
inline constexpr int64_t kFbErrServicePrivileges = 335544790; // the service needs an administrator

}  // namespace rendo
