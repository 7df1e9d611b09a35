/*
 * Looks up the caption of a profit line in ACCTOTALNAME by group, optionally only among rows whose
 * MB_JIGYOU has every bit of a business-category mask. Find reuses the default transaction,
 * starting it when it is inactive and leaving it open for the destructor to commit. FindForMask
 * commits or rolls back a transaction it started itself, and turns database and client errors into
 * a report and no caption. Both use ReadCaption.
 */
#include "DbTotalCaptions.h"

#include "FbQuery.h"

namespace rendo {

namespace {

// Opens the query, reads only the first matching row and closes it again; an empty result gives no
// caption.
std::optional<TTotalCaption> ReadCaption(TFbQuery& q) {
    q.Open();
    std::optional<TTotalCaption> caption;
    if (!q.Eof()) {
        caption = TTotalCaption{q.FieldByName("PLUSNAME").AsString(), q.FieldByName("MINUSNAME").AsString(),
                                q.FieldByName("MODIFY").AsInteger()};
    }
    q.Close();
    return caption;
}

}  // namespace

TDbTotalCaptions::~TDbTotalCaptions() {
    // Only a transaction that Find started is committed here; one that was already active before
    // the first lookup is left to its owner.
    if (!startedHere_) return;
    try {
        if (db_.transaction->Active()) db_.transaction->Commit();
    } catch (...) {
        // A reader's commit that fails leaves nothing to undo.
    }
}

std::optional<TTotalCaption> TDbTotalCaptions::Find(const std::string& kgroup) {
    TFbTransaction& tx = *db_.transaction;
    if (!tx.Active()) {
        tx.StartTransaction();
        startedHere_ = true;
    }
    TFbQuery q(tx, "ACCDAT");
    q.SetSQL("SELECT PLUSNAME,MINUSNAME,MODIFY FROM ACCTOTALNAME WHERE (KGROUP=:KGROUP)");
    q.ParamByName("KGROUP").SetString(kgroup);
    return ReadCaption(q);
}

std::optional<TTotalCaption> TDbTotalCaptions::FindForMask(int mask, const std::string& kgroup) {
    TFbTransaction& tx = *db_.transaction;
    // started is true only when this call began the transaction, so a transaction the caller
    // already had open is neither committed nor rolled back here.
    const bool started = !tx.Active();
    try {
        if (started) tx.StartTransaction();
        std::optional<TTotalCaption> caption;
        {
            TFbQuery q(tx, "ACCDAT");
            q.SetSQL(
                "SELECT PLUSNAME,MINUSNAME,MODIFY FROM ACCTOTALNAME WHERE (BIN_AND( MB_JIGYOU,:JIGYOU)=:JIGYOU ) AND "
                "(KGROUP=:KGROUP)");
            q.ParamByName("JIGYOU").SetInteger(mask);
            q.ParamByName("KGROUP").SetString(kgroup);
            caption = ReadCaption(q);
        }
        if (started) tx.Commit();
        return caption;
    } catch (const EFbError& e) {
        try {
            if (started && tx.Active()) tx.Rollback();
        } catch (...) {
        }
        if (db_.reportEngineError) db_.reportEngineError(e, "合計名称読込");
    } catch (const EFbClientError& e) {
        try {
            if (started && tx.Active()) tx.Rollback();
        } catch (...) {
        }
        if (db_.showCommaMessage) db_.showCommaMessage(std::string("合計名称読込,") + e.what());
    }
    return std::nullopt;
}

}  // namespace rendo
