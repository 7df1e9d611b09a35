#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FbError.h"
#include "FbService.h"
#include "SqlScript.h"
#include "TempDatabase.h"

namespace rendo {
namespace {

using test::TempDatabase;

//! Writes garbage over the pages of the file from `fromPage` on, keeping the header page.
void DamagePages(const std::string& file, int pageSize, int fromPage) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(pageSize) * fromPage);
    std::string garbage(static_cast<size_t>(pageSize) * 8, '\x5A');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

TEST(FbService, ValidationIsSilentOnASoundDatabaseAndReportsDamagedPages) {
    TempDatabase t;
    RunSqlScript(t.db,
                 "CREATE TABLE T (A INTEGER, B VARCHAR(200));\n"
                 "SET TERM ^ ;\n"
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                 "INSERT INTO T VALUES (:I, LPAD('', 200, 'x')); I = I + 1; END END^\n"
                 "SET TERM ; ^\n");
    t.db.Disconnect();

    TFbService service("IBValidationService1");
    service.Params() = {"user_name=SYSDBA", "password=masterkey"};
    EXPECT_TRUE(service.ValidateDatabase(t.Path()).empty());
    service.Detach();

    const std::string copy = t.dir.File("damaged.fdb");
    std::filesystem::copy_file(t.Path(), copy);
    auto pages = static_cast<int>(std::filesystem::file_size(copy) / 8192);
    DamagePages(copy, 8192, pages - 20);
    // The engine prints its findings and ends the service with an error that sums them up.
    try {
        std::vector<std::string> lines = service.ValidateDatabase(copy);
        EXPECT_FALSE(lines.empty());
    } catch (const EFbError& e) {
        EXPECT_NE(std::string(e.what()).find("validation errors"), std::string::npos) << e.what();
    }
    service.Detach();

    try {
        service.ValidateDatabase(t.dir.File("missing.fdb"));
        FAIL() << "expected an I/O error";
    } catch (const EFbError& e) {
        EXPECT_EQ(e.ErrorCode(), kFbErrIo);
    }
}

TEST(FbService, ServerPropertiesListTheAttachedDatabases) {
    TempDatabase t;
    TFbService service("IBServerProperties1");
    service.Params() = {"user_name=SYSDBA", "password=masterkey"};
    std::vector<std::string> names = service.AttachedDatabases();
    EXPECT_NE(std::find(names.begin(), names.end(), t.Path()), names.end());
}

}  // namespace
}  // namespace rendo
