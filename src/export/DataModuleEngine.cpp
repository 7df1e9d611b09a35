/*
 * Builds the balance engine over the data module. DatabaseOf points the engine database at the
 * module's connection and its default and snapshot transactions, and wires callbacks for error
 * reports, messages and settings lookups. The constructor builds database_ before engine_ because
 * members are initialised in declaration order and the engine is built from database_.
 */
#include "DataModuleEngine.h"

#include <utility>

#include "DataModule.h"
#include "DbErrorReport.h"
#include "SettingsRegistry.h"

namespace rendo {

TEngineDatabase TDataModuleEngine::DatabaseOf(TDM& dm) {
    TEngineDatabase db;
    db.database = &dm.IBDatabaseDAT;
    db.transaction = &dm.IBTransactionDAT;
    db.snapshot = &dm.IBTransactionDATSS;
    TSessionContext& ctx = dm.Context();
    // The callbacks hold this, the data module and its context by reference, so all three must
    // outlive every use of the returned database. Each report is counted, then runs beforeReport_
    // before the report itself.
    db.reportEngineError = [this, &ctx](const EFbError& error, const std::string& title) {
        ++errorsReported_;
        if (beforeReport_) beforeReport_();
        // Beside the database error log: the folder above the programs is a system folder once
        // installed, which a user cannot write and root should not.
        ReportEngineError(ctx, error, title, ctx.Connection.LogDir);
    };
    db.showError = [&ctx](const std::string& text) { ctx.Show(MsgKind::Error, text); };
    db.showCommaMessage = [&ctx](const std::string& text) { ShowCommaMessage(ctx, text); };
    db.getAccReg = [&dm](const std::string& group, const std::string& code, const std::string& type,
                      const std::string& defaultValue) {
        return FormatRegText(type, GetAccReg(dm, group, code, type, defaultValue));
    };
    return db;
}

TDataModuleEngine::TDataModuleEngine(TDM& dm, std::function<void()> beforeReport)
    : beforeReport_(std::move(beforeReport)),
      database_(DatabaseOf(dm)),
      engine_(database_, dm.Context().Selected.AccInf, TEngineSettings{dm.TegataSousaiKubun, dm.SysDef.KingakuPlus}) {}

}  // namespace rendo
