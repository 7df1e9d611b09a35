#pragma once
#include <string>
#include <vector>

#include "FbRef.h"

namespace Firebird {
class ITransaction;
}

namespace rendo {

class TFbDatabase;
class TFbQuery;

//! A transaction on one database, configured by parameter words: "read_committed", "rec_version",
//! "no_rec_version", "nowait", "wait", "concurrency", "consistency", "read", "write".
//! Ending it (commit or rollback) closes the open cursors of its queries. A transaction still
//! active when the object goes away is rolled back.
class TFbTransaction {
public:
    TFbTransaction(TFbDatabase& database, std::vector<std::string> params, std::string name = {});
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    const std::string& Name() const { return name_; }
    TFbDatabase& Database() const { return *database_; }
    std::vector<std::string>& Params() { return params_; }

    //! Starts it. Throws EFbClientError when already active or the database is not connected.
    void StartTransaction();
    void Commit();
    void Rollback();
    //! Commits and keeps the transaction context (and the cursors) open.
    void CommitRetaining();
    bool Active() const { return static_cast<bool>(transaction_); }

    Firebird::ITransaction* Handle() const { return transaction_.Get(); }

private:
    friend class TFbDatabase;
    friend class TFbQuery;
    std::vector<unsigned char> BuildTpb() const;
    void CloseCursors() noexcept;
    //! Forgets the handle without talking to the server (the attachment is gone).
    void Abandon() noexcept;

    TFbDatabase* database_;
    std::vector<std::string> params_;
    std::string name_;
    fb::Ref<Firebird::ITransaction> transaction_;
};

}  // namespace rendo
