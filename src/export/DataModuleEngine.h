#pragma once
#include <functional>

#include "BalanceEngine.h"
#include "EngineDatabase.h"

namespace rendo {

class TDM;

//! The balance engine over the data module's open company database: its connection, its default
//! and snapshot transactions, its error reporting and settings tables, the operator's settings and
//! the selected data set's basic information. Lives while that data set stays open.
class TDataModuleEngine {
public:
    //! `beforeReport`, when given, runs before the engine reports a database error (whose report
    //! may reconnect the data module's databases).
    explicit TDataModuleEngine(TDM& dm, std::function<void()> beforeReport = {});
    TDataModuleEngine(const TDataModuleEngine&) = delete;
    TDataModuleEngine& operator=(const TDataModuleEngine&) = delete;

    const TBalanceEngine& Engine() const { return engine_; }
    //! Database errors the engine has reported so far. The engine goes on after one with the rows it
    //! had, so a caller that needs the whole trial balance compares this before and after.
    int ErrorsReported() const { return errorsReported_; }

private:
    TEngineDatabase DatabaseOf(TDM& dm);

    std::function<void()> beforeReport_;
    int errorsReported_ = 0;
    TEngineDatabase database_;
    TBalanceEngine engine_;
};

}  // namespace rendo
