#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "DataModuleEngine.h"
#include "TComDataExport.h"
#include "TUtiwakesyoDataMake.h"

namespace rendo {

//! The export object of the itemisation statements (target "UG", 業務Prefix "UG13"): its DATA
//! section holds the closing balance of every account and sub-account over the chosen periods.
class TUtiwakesyoDataExport : public TComDataExport {
public:
    //! `programPath` is the running program's file; `exportFileName` and `callerValue` come from the
    //! command line (empty and 0 when the program was started on its own). Reads the registry and
    //! the target settings file; creates the settings folder when it is missing.
    TUtiwakesyoDataExport(const std::string& programPath, const std::string& exportFileName, int32_t callerValue,
                          const TAppInfoRec& appInfo);

    //! Computes the balances through `engine`, tells `dataRead` (what the read alone needed may be
    //! given back from there), then writes the whole file (WriteIntermediateFile). Throws
    //! EDataExportError 1 when the computation fails or the engine reported a database error on the
    //! way, 2 or 3 for an account or sub-account whose name cannot be written.
    void SaveIntermediateFile(const TExportConditions& conditions, TDataModuleEngine& engine,
                              const std::function<void()>& dataRead = {});
    //! The engine's tables for the conditions, exactly those the DATA section is written from.
    //! Throws EDataExportError 1 as SetDataNode does.
    std::unique_ptr<TUtiwakesyoDataMake> Calculate(const TExportConditions& conditions, TDataModuleEngine& engine) const;
    //! Last year's figures at the end of the range of `tables`, which Calculate made, read onto
    //! them: this year's figures are to be taken from them first. Throws EDataExportError as
    //! Calculate does.
    TPriorYear PriorYear(TUtiwakesyoDataMake& tables, TDataModuleEngine& engine) const;


private:
    std::vector<TAccountFigure> Figures(const TExportConditions& conditions, TDataModuleEngine& engine) const;
};

}  // namespace rendo
