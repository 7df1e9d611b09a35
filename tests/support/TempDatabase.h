#pragma once
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "FbDatabase.h"
#include "TempDir.h"

namespace rendo::test {

//! Login of the test databases; the embedded engine does not check it, a server does.
inline const char* kTestUser = "SYSDBA";
inline const char* kTestPassword = "masterkey";

inline void SetTestParams(TFbDatabase& db) {
    db.Params() = {std::string("user_name=") + kTestUser, std::string("password=") + kTestPassword, "lc_ctype=SJIS_0208"};
}

//! A fresh embedded database in a temporary folder, attached through `db`.
class TempDatabase {
public:
    explicit TempDatabase(const std::string& file = "test.fdb") : db("IBDatabaseTEST") {
        db.SetDatabaseName(dir.File(file));
        SetTestParams(db);
        db.Params().push_back("force_write=0");  // test files need no synchronous writes
        db.CreateDatabase();
    }
    std::string Path() const { return db.DatabaseName(); }

    TempDir dir;
    TFbDatabase db;
};

//! The loopback server that ctest starts for the client/server tests (scripts/fb-server).
struct TestServer {
    std::string dir;
    std::string host;  // "localhost/PORT"
    std::string password;
};

//! The test server named by RENDO_FB_SERVER_DIR; nothing when the variable is not set (a test
//! binary run by hand, outside ctest).
inline std::optional<TestServer> FindTestServer() {
    const char* dir = std::getenv("RENDO_FB_SERVER_DIR");
    if (!dir || !*dir) return std::nullopt;
    TestServer s{dir, {}, {}};
    std::ifstream(std::string(dir) + "/host") >> s.host;
    std::ifstream(std::string(dir) + "/sysdba-password") >> s.password;
    if (s.host.empty() || s.password.empty()) throw std::runtime_error(std::string("no test server in ") + dir);
    return s;
}

}  // namespace rendo::test
