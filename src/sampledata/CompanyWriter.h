#pragma once
#include <cstdint>

#include "SampleCompany.h"

namespace rendo {

class TFbDatabase;

struct TJournalCount {
    int64_t entries = 0;
    int64_t lines = 0;
};

//! Writes a described data set into an attached, freshly created company database: basic
//! information, masters, opening balances, past years, budgets, settings and the journal from
//! `journal` (the database's triggers keep the per-period totals). Throws EFbError.
TJournalCount WriteSampleCompany(TFbDatabase& db, const TSampleCompany& company, const TJournalSource& journal);

}  // namespace rendo
