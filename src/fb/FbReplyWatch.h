#pragma once
// Internal to the access layer: the time limits of a remote database's calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace rendo {
class TFbDatabase;
}

namespace rendo::fb {

//! Watches one call on a server's attachment for its reply. A server that stops answering (a
//! stopped process, a machine that froze) keeps its connection open, so the library would wait
//! for ever: when no reply has come within the database's reply timeout, the attachment is cut
//! from the watch's own thread, the call fails at once, and MakeError on the calling thread
//! names the server in the error. Nothing is watched for a database opened in-process or one
//! without a reply timeout. Declare it before the call's try block, so it is alive in the catch.
class TReplyWatch {
public:
    explicit TReplyWatch(const TFbDatabase& database);
    //! Watches nothing when there is no database (an object that outlived it).
    explicit TReplyWatch(const TFbDatabase* database);
    ~TReplyWatch();
    TReplyWatch(const TReplyWatch&) = delete;
    TReplyWatch& operator=(const TReplyWatch&) = delete;

    struct TEntry;

private:
    std::shared_ptr<TEntry> entry_;
    const TEntry* outer_;
};

//! Attaches to a server's database on a thread of its own and waits at most `seconds` for it: the
//! library's connect timeout holds only until the server takes the connection, and a server that
//! stops halfway through the logon exchange after that would keep it waiting for ever. Returns
//! nullptr when the time ran out (the thread then detaches whatever it gets later, and wipes its
//! copy of the parameters, which hold the password); raises the attach's error as EFbError.
Firebird::IAttachment* AttachWithin(const std::string& databaseName, const std::vector<unsigned char>& dpb, int seconds);

//! Runs `work` on a thread of its own and waits at most `seconds` for it; false when the time ran
//! out (the thread is then left to finish, or not, on its own: `work` must own all it uses).
//! Raises what `work` raised.
bool RunWithin(int seconds, std::function<void()> work);

//! Whether AttachWithin or RunWithin left a thread waiting in the library.
bool CallsLeftWaiting();

//! Whether this thread's watched call went unanswered; its server and time limit when it did.
bool UnansweredCall(std::string& server, int& seconds);

//! The server of a database name ("host/port:/folder/file.fdb" gives "host/port"); empty for
//! a name the embedded engine opens.
std::string ServerOfDatabaseName(const std::string& databaseName);

//! Whether `server` went unanswered so lately that a new attachment would only wait again; the
//! text of the error to give instead when it did.
std::string RecentlyUnanswered(const std::string& server);

//! Remembers for `seconds` that `server` gave no answer; `text` is the error to give meanwhile.
void NoteUnanswered(const std::string& server, int seconds, const std::string& text);

//! The error text of a server that gave no reply within `seconds`.
std::string NoReplyText(const std::string& server, int seconds);

//! The error text of a server that did not take a connection within `seconds`.
std::string NoConnectionText(const std::string& server, int seconds);

}  // namespace rendo::fb
