/*
 * Runs one of the server's file operations as a selectable procedure on the database that `tr`
 * belongs to. "DEXIST" (any case) goes to DIRECTORYTEST with `path1` alone, and every other name,
 * upper-cased, goes to FILEOPERATION with both paths.
 */
#include "FbServerFiles.h"

#include "FbQuery.h"
#include "FbTransaction.h"

namespace rendo {

int ServerFileOperation(TFbTransaction& tr, const std::string& operation, const std::string& path1,
                        const std::string& path2) {
    TFbQuery q(tr, "IBSQLDEF");
    std::string upper = operation;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper == "DEXIST") {
        q.SetSQL("SELECT RESULT FROM DIRECTORYTEST(:PATHNAME)");
        q.ParamByName("PATHNAME").SetString(path1);
    } else {
        q.SetSQL("SELECT RESULT FROM FILEOPERATION(:OPERATION,:PATHNAME1,:PATHNAME2)");
        q.ParamByName("OPERATION").SetString(upper);
        q.ParamByName("PATHNAME1").SetString(path1);
        q.ParamByName("PATHNAME2").SetString(path2);
    }
    q.Open();
    // A result set with no row gives -1 instead of throwing.
    const int result = q.Eof() ? -1 : q.FieldByName("RESULT").AsInteger();
    q.Close();
    return result;
}

}  // namespace rendo
