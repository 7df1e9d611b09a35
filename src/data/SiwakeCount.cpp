/*
 * Counts the valid journal rows and all journal rows of SIWAKE. The count runs either in the
 * caller's transaction or in the background on a separate attachment started by TSiwakeCountTask.
 * That task's Wait fetches the result once and keeps it for later calls.
 */
#include "SiwakeCount.h"

#include <chrono>
#include <exception>

#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "PhaseTimes.h"

namespace rendo {

TSiwakeCounts CountSiwake(TFbTransaction& t) {
    TFbQuery q(t, "IBQACC1");
    // CASE gives null for rows whose DELFLG is not 0, and COUNT skips nulls. Example: five rows,
    // two with DELFLG 1, give YUKOU 3 and RECCNT 5.
    q.SetSQL("SELECT COUNT(CASE WHEN DELFLG=0 THEN 1 END) AS YUKOU, COUNT(*) AS RECCNT FROM SIWAKE");
    q.Open();
    const TSiwakeCounts counts{q.FieldByName("YUKOU").AsInteger(), q.FieldByName("RECCNT").AsInteger()};
    q.Close();
    return counts;
}

namespace {

// Any exception yields no counts; the phase time is recorded only on success.
std::optional<TSiwakeCounts> CountOnOwnAttachment(const std::string& databaseName, const std::vector<std::string>& params) {
    const auto started = std::chrono::steady_clock::now();
    try {
        TFbDatabase db("IBDatabaseCNT");
        db.SetDatabaseName(databaseName);
        db.Params() = params;
        db.Connect();
        TFbTransaction t(db, {"read_committed", "rec_version", "nowait"}, "IBTransactionCNT");
        t.StartTransaction();
        const TSiwakeCounts counts = CountSiwake(t);
        t.Commit();
        db.Disconnect();
        PhaseAside("journal-counts", std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        return counts;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

TSiwakeCountTask::TSiwakeCountTask(std::string databaseName, std::vector<std::string> params)
    : databaseName_(std::move(databaseName)),
      counts_(std::async(std::launch::async, CountOnOwnAttachment, databaseName_, std::move(params))) {}

TSiwakeCountTask::~TSiwakeCountTask() {
    if (counts_.valid()) counts_.wait();
}

std::optional<TSiwakeCounts> TSiwakeCountTask::Wait() {
    // get can be called only once; result_ keeps the value for later calls.
    if (counts_.valid()) result_ = counts_.get();
    return result_;
}

}  // namespace rendo
