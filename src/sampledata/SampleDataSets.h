#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "SampleCharts.h"
#include "SampleCompany.h"

namespace rendo {

//! One company data set of the sample installation: what to write and how busy its journal is.
struct TSampleDataSet {
    TSampleCompany company;
    TSampleChart chart;
    int64_t journalLines = 250;  // of the current year, exactly
};

//! Operators the data sets grant rights to (full operator codes: group id * 10000 + code).
struct TSampleOperators {
    int32_t full = 0;
    int32_t restricted = 0;
};

//! The data sets of a sample installation, in data-list order. The small size holds one data set
//! of every kind the program meets; the large size adds a corporation with 449 accounts, about
//! 9,000 sub-accounts and exactly 1,000,000 journal lines. Deterministic for a seed.
std::vector<TSampleDataSet> SampleDataSets(uint64_t seed, bool large, const TSampleOperators& operators);

//! `count` small corporations of one kind (two hundred and fifty journal lines, April to March),
//! named and coded by their number: an office's run over many data sets. Deterministic for a seed.
std::vector<TSampleDataSet> BatchDataSets(uint64_t seed, int count, const TSampleOperators& operators);

//! Completes a data set from its chart: masters, the opening balances that the years before this
//! one leave (from a founding balance sheet), and for a data set `withHistory` those two
//! previous years and budgets.
void CompleteDataSet(TSampleDataSet& set, uint64_t seed, bool withHistory);

}  // namespace rendo
