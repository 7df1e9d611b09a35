#pragma once
#include <string>

namespace rendo {

class TExportSession;

//! Logs the operator on through `session` and then wipes `password`, whether the logon worked or
//! not: from here on nothing needs it, and a core or a swapped-out page must not show it.
bool LogOnAndForgetPassword(TExportSession& session, const std::string& operatorCode, std::string& password,
                            const std::string& server, const std::string& serverFolder = {});

}  // namespace rendo
