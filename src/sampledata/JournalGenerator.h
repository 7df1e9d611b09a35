#pragma once
#include <cstdint>
#include <memory>

#include "SampleBooks.h"
#include "SampleCharts.h"
#include "SampleCompany.h"

namespace rendo {

//! One fiscal year of a data set's business, booked entry by entry on running books: the chart's
//! monthly rules in every month from the start month (KAISINO) to the end of the year, more in
//! busy months; settlements that collect and pay what is owed; cash and banks topped up at every
//! month end that would leave them below a floor; the adjustment bookings and depreciation in
//! each adjustment period after a quarter, and the closing entries in the last one. The year
//! has exactly `journalLines` lines. Every entry balances; taxed lines carry the tax included.
class TSampleYear {
public:
    TSampleYear(const TSampleCompany& company, const TSampleChart& chart, uint64_t seed, int64_t journalLines,
                TSampleBooks books);
    ~TSampleYear();

    //! The next entry (already on the books); false when the year is done.
    bool Next(TSampleEntry& entry);
    const TSampleBooks& Books() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

//! The journal of a data set's current year, from its opening balances.
TJournalSource MakeJournal(const TSampleCompany& company, const TSampleChart& chart, uint64_t seed,
                           int64_t journalLines);

//! The period (1-16) of the 0-based month of the fiscal year.
int PeriodOfMonth(int monthIndex);

//! Number of months from `kishu` to `kimatu` (a year of twelve months gives 12).
int MonthsInYear(const TSampleCompany& company);

//! The months the journal books: the year's, but no more than twelve (a longer year has no
//! periods for its months 13 on).
int BookedMonths(const TSampleCompany& company);

//! Where balances of the balance sheet are kept: the first branch (head office) when branches
//! are kept, else the company as a whole.
std::string HeadBranch(const TSampleCompany& company);

}  // namespace rendo
