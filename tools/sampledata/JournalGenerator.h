#pragma once
#include <cstdint>

#include "SampleCharts.h"
#include "SampleCompany.h"

namespace rendo {

//! Makes a deterministic, balanced journal for a data set: `entriesPerMonth` entries of the
//! chart's monthly rules in every month from the start month (KAISINO) to the end of the
//! year, and the adjustment bookings in each adjustment period that follows such a month.
//! Every entry balances (debits equal credits); taxed lines carry the tax included in them.
TJournalSource MakeJournal(const TSampleCompany& company, const TSampleChart& chart, uint64_t seed,
                           int entriesPerMonth);

//! The period (1-16) of the 0-based month of the fiscal year.
int PeriodOfMonth(int monthIndex);

//! Number of months from `kishu` to `kimatu` (a year of twelve months gives 12).
int MonthsInYear(const TSampleCompany& company);

}  // namespace rendo
