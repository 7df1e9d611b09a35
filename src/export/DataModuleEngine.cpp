#include "DataModuleEngine.h"

#include <utility>

#include "DataModule.h"
#include "DbErrorReport.h"
#include "SelectedData.h"
#include "SettingsRegistry.h"
#include "WorkFolders.h"

namespace rendo {

TEngineDatabase TDataModuleEngine::DatabaseOf(TDM& dm) {
    TEngineDatabase db;
    db.database = &dm.IBDatabaseDAT;
    db.transaction = &dm.IBTransactionDAT;
    db.snapshot = &dm.IBTransactionDATSS;
    db.reportEngineError = [this](const EFbError& error, const std::string& title) {
        ++errorsReported_;
        if (beforeReport_) beforeReport_();
        ReportEngineError(error, title, WorkFolders().ProductDir);
    };
    db.showCommaMessage = [](const std::string& text) { ShowCommaMessage(text); };
    db.getAccReg = [](const std::string& group, const std::string& code, const std::string& type,
                      const std::string& defaultValue) {
        return FormatRegText(type, GetAccReg(group, code, type, defaultValue));
    };
    return db;
}

TDataModuleEngine::TDataModuleEngine(TDM& dm, std::function<void()> beforeReport)
    : beforeReport_(std::move(beforeReport)),
      database_(DatabaseOf(dm)),
      engine_(database_, SelectedData().AccInf, TEngineSettings{dm.TegataSousaiKubun, dm.SysDef.KingakuPlus}) {}

}  // namespace rendo
