/*
 * Passes the password to the session's LogOn, then wipes it in place before returning LogOn's
 * result, so the wipe cannot alter the outcome.
 */
#include "ExportLogon.h"

#include "TExportSession.h"
#include "Wipe.h"

namespace rendo {

bool LogOnAndForgetPassword(TExportSession& session, const std::string& operatorCode, std::string& password,
                            const std::string& server, const std::string& serverFolder) {
    const bool loggedOn = session.LogOn(operatorCode, password, server, serverFolder);
    WipeText(password);
    return loggedOn;
}

}  // namespace rendo
