#pragma once
#include <functional>
#include <string>
#include <vector>

#include "FbRef.h"

namespace Firebird {
class IService;
}

namespace rendo {

//! The service manager of a server (TCP, with a host) or of the embedded engine (local): the
//! validation and the server-properties services. Parameters are "user_name=", "password=", and
//! for a server "connect_timeout=" and "reply_timeout=" (seconds; the listing of the attached
//! databases keeps both).
class TFbService {
public:
    enum class Protocol { TCP = 0, Local = 3 };

    explicit TFbService(std::string name = {});
    ~TFbService();
    TFbService(const TFbService&) = delete;
    TFbService& operator=(const TFbService&) = delete;

    const std::string& Name() const { return name_; }
    void SetProtocol(Protocol p) { protocol_ = p; }
    void SetServerName(std::string host) { serverName_ = std::move(host); }
    std::vector<std::string>& Params() { return params_; }

    //! Attaches to the service manager. Throws EFbError.
    void Attach();
    void Detach() noexcept;
    bool Active() const { return static_cast<bool>(service_); }

    //! Runs the validation of a database file (full, ignoring checksums, as the repair tool does)
    //! and returns the lines it printed; none for a sound database.
    std::vector<std::string> ValidateDatabase(const std::string& databaseFile);
    //! Writes a backup of the database into `backupFile` (overwritten). Throws EFbError.
    void BackupDatabase(const std::string& databaseFile, const std::string& backupFile);
    //! Creates `databaseFile` from the backup; an existing file is never replaced. Throws EFbError.
    void RestoreDatabase(const std::string& backupFile, const std::string& databaseFile);
    //! Names of the database files that have attachments on the server, as the server names them.
    std::vector<std::string> AttachedDatabases();
    //! Closes the database to all but one attachment of its owner or an administrator (the
    //! single-user shutdown); fails at once, shutting nothing, while anyone is attached. Throws EFbError.
    void ShutdownSingle(const std::string& databaseFile);
    //! Opens a shut down database to everyone again. Throws EFbError.
    void BringOnline(const std::string& databaseFile);
    //! Called with every line a running service prints (the backup's and restore's progress).
    std::function<void(const std::string&)> OnLine;

private:
    //! Starts a service action and returns the lines it printed once it has finished.
    std::vector<std::string> RunAction(const std::vector<unsigned char>& start);
    std::vector<unsigned char> BuildSpb() const;
    int ParamSeconds(const std::string& name) const;
    std::string ManagerName() const;

    std::string name_;
    Protocol protocol_ = Protocol::Local;
    std::string serverName_;
    std::vector<std::string> params_;
    fb::Ref<Firebird::IService> service_;
};

}  // namespace rendo
