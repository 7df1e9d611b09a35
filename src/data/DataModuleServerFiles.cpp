#include "DataModule.h"

#include "DbErrorReport.h"
#include "TextRoutines.h"

// Files on the database server, reached through the system database's procedures: in client/server
// mode the data sets' folders are the server's, not this computer's.

namespace rendo {

// --- server-side files ---------------------------------------------------------------------------

int TDM::ServerFileOperation(const std::string& operation, const std::string& path1, const std::string& path2) {
    try {
        TTransactionScope scope(IBTransactionDEF);
        TFbQuery q(IBTransactionDEF, "IBSQLDEF");
        if (UpperAscii(operation) == "DEXIST") {
            q.SetSQL("SELECT RESULT FROM DIRECTORYTEST(:PATHNAME)");
            q.ParamByName("PATHNAME").SetString(path1);
        } else {
            q.SetSQL("SELECT RESULT FROM FILEOPERATION(:OPERATION,:PATHNAME1,:PATHNAME2)");
            q.ParamByName("OPERATION").SetString(UpperAscii(operation));
            q.ParamByName("PATHNAME1").SetString(path1);
            q.ParamByName("PATHNAME2").SetString(path2);
        }
        q.Open();
        int result = q.Eof() ? -1 : q.FieldByName("RESULT").AsInteger();
        q.Close();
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
