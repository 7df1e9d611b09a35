/*
 * Reads and writes APPLICATION/CONNECT in the client settings file that InitFolders placed in
 * WorkFolders(), so InitFolders must have run first.
 */
#include "LastConnectionKind.h"

#include <string>

#include "IniFile.h"
#include "WorkFolders.h"

namespace rendo {

int ReadLastConnectionKind() {
    const std::string& file = WorkFolders().ClientSettingsFile;
    if (file.empty()) return 0;
    const int kind = IniFile(file).ReadInteger("APPLICATION", "CONNECT", 0);
    // Any other stored number reads as 0.
    return kind == 1 || kind == 2 ? kind : 0;
}

void WriteLastConnectionKind(int kind) {
    IniFile ini(WorkFolders().ClientSettingsFile);
    ini.KeepPrivate();  // the client settings hold the database login's password
    ini.WriteInteger("APPLICATION", "CONNECT", kind);
}

}  // namespace rendo
