#pragma once
#include <string>

#include "DbScripts.h"

namespace rendo {

class TFbDatabase;

//! How to attach to the stand-in databases: the file (or "host:file") and the database login.
struct TDbLogin {
    std::string user = "ANCPPO";
    std::string password;  // a secret: never log or show it
};

//! Sets name and parameters of `db` for the accounting databases (login, lc_ctype=SJIS_0208,
//! dialect 3) without attaching.
void SetUpAccountingDatabase(TFbDatabase& db, const std::string& databaseName, const TDbLogin& login);

//! Creates a system database (rwaccdef.fdb) at `path` from the SQL files of db/ and leaves `db`
//! attached to it. The login user becomes the owner. Throws EFbError; a half-built file is dropped.
void CreateSystemDatabase(TFbDatabase& db, const std::string& path, const TDbLogin& login);

//! Creates a company database (rwacc.fdb) of the given chart at `path`, attached on return.
void CreateCompanyDatabase(TFbDatabase& db, const std::string& path, TCompanyChart chart, const TDbLogin& login);

//! Detaches `db` and switches the database's synchronous writes on, as a database in use should
//! have them; the databases are created without, for speed.
void FinishDatabase(TFbDatabase& db);

}  // namespace rendo
