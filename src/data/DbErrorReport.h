#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "FbError.h"
#include "FbQuery.h"
#include "MessageBox.h"
#include "SessionContext.h"

namespace rendo {

//! True for the errors of a lost or unreachable server: the network error of an attach
//! (335544721) and the read and write failures of an attachment whose connection went away.
bool IsNetworkError(int64_t errorCode);

//! The database error reporter. `error` is usually an EFbError (its code, SQLCODE and message are
//! logged); any other exception is logged with code 0. Appends the two log lines to
//! LogDir/ErrFbAccess.log and writes them as LogDir/ErrFbAccess.txt (CP932), shows `message` (when
//! not empty) with the details through the session's reporter, ends the session on an internal
//! consistency check, and after a network error with `reconnect` reconnects both databases of the
//! session's data module or ends the session. Does nothing once the session is terminating.
void ReportDbError(TSessionContext& ctx, const std::exception& error, const std::string& logName, const std::string& message,
                   bool reconnect);

//! A message box with a detail part ("[詳細情報]"); nothing when both texts are empty.
void ShowErrorDetail(const TSessionContext& ctx, const std::string& message, const std::string& detail,
                     MsgKind kind = MsgKind::Error);

//! When a database could not be reached for a cause that the boxes after it do not name, says it
//! once: a server that did not answer within its time limits (with the server and the wait), or
//! the database engine's lock folder that this user may not open (with the folder and the group
//! that may).
void TellConnectionCause(const TSessionContext& ctx, const std::exception& error);

//! When `error` is the engine's refusal of its lock folder to this user, what to do about it (the
//! folder, the group that may open it, the command that adds the user); empty otherwise.
std::string LockFolderNotice(const EFbError& error);

//! The error box of the balance engine, and the engine error files FB_ERROR.TXT (replaced) and
//! FB_ERROR.LOG (appended) in `folder` (the log folder, beside the database error log).
void ReportEngineError(const TSessionContext& ctx, const std::exception& error, const std::string& title,
                       const std::string& folder);

//! Shows a message whose parts are separated by "," with each part (at most 51) on its own line.
void ShowCommaMessage(const TSessionContext& ctx, const std::string& text, MsgKind kind = MsgKind::Error);

//! "" for the zero date; kind 2 "yy/mm/dd", kind 4 "yyyy/mm/dd", others "yyyy/mm/dd hh:nn".
std::string FormatDateText(int kind, FbTimestamp when);

}  // namespace rendo
