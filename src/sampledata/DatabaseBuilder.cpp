#include "DatabaseBuilder.h"

#include <vector>

#include "FbDatabase.h"
#include "SqlScript.h"

namespace rendo {
namespace {

void Build(TFbDatabase& db, const std::string& path, const TDbLogin& login, const std::vector<TDbScript>& scripts)
{
    SetUpAccountingDatabase(db, path, login);
    // Built without synchronous writes: a schema of many statements and a bulk load would
    // otherwise wait on the disk for every commit. FinishDatabase switches them back on.
    db.Params().push_back("force_write=0");
    db.CreateDatabase(8192, "SJIS_0208");
    db.Params().pop_back();
    try {
        for (const TDbScript& script : scripts)
            RunSqlScript(db, script.text, script.name);
    } catch (...) {
        // A database missing part of its schema would only fail later and less clearly.
        try {
            db.DropDatabase();
        } catch (...) {
        }
        throw;
    }
}

}  // namespace

void SetUpAccountingDatabase(TFbDatabase& db, const std::string& databaseName, const TDbLogin& login)
{
    db.SetSQLDialect(3);
    db.SetDatabaseName(databaseName);
    db.Params() = {"user_name=" + login.user, "password=" + login.password, "lc_ctype=SJIS_0208"};
}

void FinishDatabase(TFbDatabase& db)
{
    db.Disconnect();
    std::vector<std::string> params = db.Params();
    db.Params().push_back("force_write=1");
    db.Connect();
    db.Disconnect();
    db.Params() = std::move(params);
}

void CreateSystemDatabase(TFbDatabase& db, const std::string& path, const TDbLogin& login)
{
    Build(db, path, login, SystemDatabaseScripts());
}

void CreateCompanyDatabase(TFbDatabase& db, const std::string& path, TCompanyChart chart, const TDbLogin& login)
{
    Build(db, path, login, CompanyDatabaseScripts(chart));
}

}  // namespace rendo
