/*
 * Starts and ends one transaction on a TFbDatabase's attachment. For its lifetime the object sits
 * in the database's transactions_ list, so the database can reach it. Its parameter words become
 * the transaction parameter block, and each server call runs under a TReplyWatch. Commit and
 * Rollback first close the cursors of the database's queries that are bound to it. When the object
 * goes away, an active transaction is rolled back, or only forgotten if the rollback throws.
 */
#include "FbTransaction.h"

#include <ibase.h>

#include <algorithm>

#include "FbClient.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbReplyWatch.h"
#include "IniFile.h"

namespace rendo {

TFbTransaction::TFbTransaction(TFbDatabase& database, std::vector<std::string> params, std::string name)
    : database_(&database), params_(std::move(params)), name_(std::move(name)) {
    database_->transactions_.push_back(this);
}

TFbTransaction::~TFbTransaction() {
    if (Active()) {
        try {
            Rollback();
        } catch (...) {
            Abandon();
        }
    }
    // database_ is null once the database is gone; otherwise this object is removed from the
    // database's list.
    if (database_) {
        auto& list = database_->transactions_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

std::vector<unsigned char> TFbTransaction::BuildTpb() const {
    static const struct {
        const char* word;
        unsigned char code;
    } kWords[] = {
        {"read_committed", isc_tpb_read_committed}, {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version}, {"nowait", isc_tpb_nowait},
        {"wait", isc_tpb_wait},                     {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},       {"read", isc_tpb_read},
        {"write", isc_tpb_write},
    };
    std::vector<unsigned char> tpb{isc_tpb_version3};
    for (const std::string& p : params_) {
        if (p.empty()) continue;
        // Words match without regard to case and go into the block in the order given. An empty
        // word is skipped, and an unknown one throws before anything reaches the server. For
        // example, {"read_committed", "nowait"} gives version3, read_committed, nowait.
        auto it = std::find_if(std::begin(kWords), std::end(kWords), [&](const auto& w) { return SameTextAscii(p, w.word); });
        if (it == std::end(kWords)) throw EFbClientError(name_ + ": unknown transaction parameter: " + p);
        tpb.push_back(it->code);
    }
    return tpb;
}

void TFbTransaction::StartTransaction() {
    if (!database_) throw EFbClientError(name_ + ": the database is gone");
    if (Active()) throw EFbClientError(name_ + ": transaction already active");
    if (!database_->Connected()) throw EFbClientError(name_ + ": database " + database_->Name() + " not connected");
    std::vector<unsigned char> tpb = BuildTpb();
    // The watch is declared outside the try so that it is still alive when MakeError runs in the
    // catch and can name the server that gave no reply.
    fb::TReplyWatch watch(*database_);
    fb::Status st;
    try {
        transaction_.Reset(database_->Attachment()->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data()));
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
}

void TFbTransaction::CloseCursors() noexcept {
    if (!database_) return;
    for (TFbQuery* q : database_->queries_)
        if (q->transaction_ == this) q->CloseCursor(true);
}

void TFbTransaction::Commit() {
    if (!Active()) throw EFbClientError(name_ + ": transaction not active");
    // The queries' open cursors are closed before the commit; CommitRetaining does not do this, so
    // its cursors stay open.
    CloseCursors();
    // The pointer form watches nothing when database_ is null.
    fb::TReplyWatch watch(database_);
    fb::End(transaction_, [](auto* t, auto* st) { t->commit(st); });
}

void TFbTransaction::Rollback() {
    if (!Active()) throw EFbClientError(name_ + ": transaction not active");
    CloseCursors();
    fb::TReplyWatch watch(database_);
    fb::End(transaction_, [](auto* t, auto* st) { t->rollback(st); });
}

void TFbTransaction::CommitRetaining() {
    if (!Active()) throw EFbClientError(name_ + ": transaction not active");
    fb::TReplyWatch watch(database_);
    fb::Status st;
    try {
        transaction_->commitRetaining(&st);
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
}

void TFbTransaction::Abandon() noexcept {
    if (!transaction_) return;
    CloseCursors();
    transaction_.Reset();
}

}  // namespace rendo
