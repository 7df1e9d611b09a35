#pragma once
#include <string>
#include <vector>

#include "FbRef.h"

namespace Firebird {
class IAttachment;
}

namespace rendo {

class TFbTransaction;
class TFbQuery;

//! One attachment to a Firebird database. A name without a host ("/folder/file.fdb") is opened
//! in-process by the embedded engine; "host:/folder/file.fdb" goes to a server over TCP.
//! Parameters are "key=value" lines: user_name, password, lc_ctype, sql_role_name, force_write
//! (0 or 1: switches the database's synchronous writes; kept in the database, owner only), and for
//! a server connect_timeout and reply_timeout (seconds to wait for a connection and for the reply
//! to each call; 0 or absent: the library's own, which for a reply is for ever).
//! Disconnecting closes the cursors of every query on it and rolls back open transactions.
class TFbDatabase {
public:
    explicit TFbDatabase(std::string name = {});
    ~TFbDatabase();
    TFbDatabase(const TFbDatabase&) = delete;
    TFbDatabase& operator=(const TFbDatabase&) = delete;

    //! The component name, for messages ("IBDatabaseDEF").
    const std::string& Name() const { return name_; }

    void SetDatabaseName(std::string databaseName) { databaseName_ = std::move(databaseName); }
    const std::string& DatabaseName() const { return databaseName_; }
    std::vector<std::string>& Params() { return params_; }
    const std::vector<std::string>& Params() const { return params_; }
    //! Value of a "key=value" parameter, empty when absent.
    std::string ParamValue(const std::string& key) const;
    //! The connect_timeout and reply_timeout parameters, 0 when absent.
    int ConnectTimeout() const;
    int ReplyTimeout() const;
    //! While attached: the server's name ("host/port"), empty for a database opened in-process,
    //! and how long a call waits for its reply (0: for ever).
    const std::string& Server() const { return server_; }
    int ReplySeconds() const { return replySeconds_; }
    void SetSQLDialect(int dialect) { dialect_ = dialect; }
    int SQLDialect() const { return dialect_; }

    void SetDefaultTransaction(TFbTransaction* t) { defaultTransaction_ = t; }
    TFbTransaction* DefaultTransaction() const { return defaultTransaction_; }

    //! Attaches. Throws EFbError. Does nothing when already connected.
    void Connect();
    //! Detaches cleanly. Throws EFbError when the server refuses (the attachment is kept then).
    void Disconnect();
    //! Drops the attachment whatever the server says: for a connection that is already lost.
    void ForceClose() noexcept;
    bool Connected() const { return static_cast<bool>(attachment_); }
    //! Whether a transaction of this database is started and not yet ended.
    bool InTransaction() const;

    //! Creates the database file named by DatabaseName with the parameters (and a page size,
    //! and a default character set when not empty) and stays attached to it.
    void CreateDatabase(int pageSize = 8192, const std::string& defaultCharset = "SJIS_0208");
    //! Drops the attached database (the file is deleted).
    void DropDatabase();

    //! Exchanges attachments with `other`, each with its database name and parameters: a component
    //! that its transactions and statements are bound to can reach another database for a while and
    //! get its own back. Both must be between transactions (std::logic_error otherwise); prepared
    //! statements of either are let go.
    void SwapAttachment(TFbDatabase& other);

    //! The library's attachment; for the layer's own classes.
    Firebird::IAttachment* Attachment() const { return attachment_.Get(); }

private:
    friend class TFbTransaction;
    friend class TFbQuery;
    std::vector<unsigned char> BuildDpb(bool create, int pageSize, const std::string& defaultCharset, bool remote) const;
    void ReleaseDependents(bool rollback) noexcept;

    std::string name_;
    std::string databaseName_;
    std::vector<std::string> params_;
    int dialect_ = 3;
    TFbTransaction* defaultTransaction_ = nullptr;
    fb::Ref<Firebird::IAttachment> attachment_;
    std::string server_;
    int replySeconds_ = 0;
    std::vector<TFbTransaction*> transactions_;
    std::vector<TFbQuery*> queries_;
};

//! The end of a program's main. When a call to a server that stopped answering was left waiting on
//! a thread of its own, the client library's shutdown at the process's end would wait for it for
//! ever: then the output is flushed and the process ends at once with `status`. Else returns
//! `status`.
int ExitStatusLeavingUnansweredCalls(int status);

}  // namespace rendo
