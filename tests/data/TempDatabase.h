#pragma once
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
        db.CreateDatabase();
    }
    std::string Path() const { return db.DatabaseName(); }

    TempDir dir;
    TFbDatabase db;
};

}  // namespace rendo::test
