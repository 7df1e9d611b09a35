#include "ExportLogon.h"

#include "TExportSession.h"
#include "Wipe.h"

namespace rendo {

bool LogOnAndForgetPassword(TExportSession& session, const std::string& operatorCode, std::string& password,
                            const std::string& server) {
    const bool loggedOn = session.LogOn(operatorCode, password, server);
    WipeText(password);
    return loggedOn;
}

}  // namespace rendo
