#pragma once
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
    using TComDataExport::TComDataExport;

    //! Computes the balances through Engine and returns what appends them as DATA. Throws as
    //! SetDataNode.
    TDataSection PrepareData(const TExportConditions& conditions) override;
    //! Computes the balances through Engine and appends DATA. Throws EDataExportError 1 when the
    //! computation fails or the engine reported a database error on the way (also when no data set
    //! is open), 2 or 3 for a nameless account or sub-account.
    void SetDataNode(TXmlSaveDoc& xml, const TExportConditions& conditions) override;

    //! The engine's tables for the conditions, exactly those the DATA section is written from.
    //! Throws EDataExportError 1 as SetDataNode does.
    std::unique_ptr<TUtiwakesyoDataMake> Calculate(const TExportConditions& conditions) const;

    //! The engine of the open company data set; set by whoever opened it, cleared when it is released.
    TDataModuleEngine* Engine = nullptr;

private:
    std::vector<TAccountFigure> Figures(const TExportConditions& conditions) const;
};

}  // namespace rendo
