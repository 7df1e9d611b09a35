#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "BalanceEngine.h"
#include "ExportFigures.h"
#include "Money.h"
#include "TXmlSaveDoc.h"
#include "TZaimuDataLoad.h"

namespace rendo {

//! Collects the closing balances of every account and sub-account for the itemisation statements
//! and writes them as the DATA section of the intermediate file.
class TUtiwakesyoDataMake : public TZaimuDataLoad {
public:
    //! The engine of the open data set (it must outlive the collector) and what the run computes:
    //! the balances over `range` with `taxMode`, with 16 as `jigyouMask` for medical-corporation data.
    explicit TUtiwakesyoDataMake(const TBalanceEngine& engine, TPeriodRange range = {0, 15, 15},
                                 TTaxMode taxMode = TTaxMode::Including, int32_t jigyouMask = 0)
        : TZaimuDataLoad(range, taxMode, jigyouMask), engine_(engine) {}

    //! Fills both tables through the engine for Range (a range ending on the closing cell of a
    //! short year includes the year-end adjustment period).
    void Calculate();
    //! Last year's balances at the end of Range, read onto the tables Calculate filled (same scope
    //! and tax mode): their figures are to be taken first, as this year's indices do not stay.
    TPriorYear PriorYear();
    //! Appends DATA to the document element: one KANJYOKAMOKU per account in the order of the sort
    //! table, each with its HOJYOKAMOKU. Throws EDataExportError 2 (account) or 3 (sub-account)
    //! for a name that is empty once trimmed or that holds a control character.
    void WriteDataNode(TXmlSaveDoc& xml) const;

private:
    TLoadArgs LoadArgs() const;

    const TBalanceEngine& engine_;
};

//! Appends DATA with `figures` (in file order) to the document element, as the member does.
void WriteDataNode(TXmlSaveDoc& xml, const std::vector<TAccountFigure>& figures);

//! `name` without the blanks at both ends: control characters, ASCII spaces and full-width spaces.
std::string TrimKamokuName(std::string_view name);

//! True when `name` holds a control character (below the space, or DEL). Invisible in the books and
//! meaningless in a name; most of them XML cannot carry at all.
bool HasControlCharacter(std::string_view name);

//! The balance written for an account of direction `taishaku`: contra accounts (2 and 4) count
//! against their group and are written negated.
Money SignedByTaishaku(int32_t taishaku, Money closeBal);

}  // namespace rendo
