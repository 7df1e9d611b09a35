#include "DataModule.h"

#include "DbErrorReport.h"
#include "FbServerFiles.h"

// Files on the database server, reached through the system database's procedures: in client/server
// mode the data sets' folders are the server's, not this computer's.

namespace rendo {

// --- server-side files ---------------------------------------------------------------------------

int TDM::ServerFileOperation(const std::string& operation, const std::string& path1, const std::string& path2) {
    try {
        TTransactionScope scope(IBTransactionDEF);
        const int result = rendo::ServerFileOperation(IBTransactionDEF, operation, path1, path2);
        scope.Commit();
        return result;
    } catch (const std::exception& e) {
        ReportDbError(ctx_, e, "TDM.ServerFileOperation", {}, true);
        return -1;
    }
}

std::string TDM::ServerLongToShortFileName(const std::string& longName) {
    TTransactionScope scope(IBTransactionDEF);
    TFbQuery q(IBTransactionDEF, "IBSQLDEF");
    q.SetSQL("SELECT SHORTNAME FROM LONGTOSHORTFILENAME(:LONGNAME)");
    q.ParamByName("LONGNAME").SetString(longName);
    q.Open();
    std::string name = q.Eof() ? longName : q.FieldByName("SHORTNAME").AsString();
    q.Close();
    scope.Commit();
    return name;
}

}  // namespace rendo
