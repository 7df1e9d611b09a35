#pragma once
#include <string>
#include <string_view>

#include "TBalance.h"

namespace rendo {

inline constexpr int kGeneralCapacity = 500;
inline constexpr int kMedicalCapacity = 700;

//! Rows each table starts with in the open data set's mode; the loads grow them as the chart needs.
constexpr int BalanceCapacity(bool medicalMode) { return medicalMode ? kMedicalCapacity : kGeneralCapacity; }

//! Clears the figures, codes and names of a row. SUMCOUNT, MSTREC and SUBREC keep their values
//! and PRIORBAL is cleared by the calculation.
void ResetBalanceRow(TBALANCE& row);

//! Resets every balance row and points sort entry i at row i with the hidden key. The sort table
//! must have at least as many entries as the balance table.
void InitBalanceTables(TBalanceTable& balances, TSortTable& sortKeys);

//! Puts the sort entries first..last (inclusive) in ascending byte-wise order of SORTKEY, a key
//! that is a prefix of another first. Equal keys keep no particular order.
void SortBalanceKeys(TSortTable& sortKeys, int first, int last);

//! The first n bytes of a CP932 text, padded with spaces; a two-byte character cut by the limit,
//! and a lead byte without a valid second byte together with the byte after it, become spaces.
std::string MakeKeyCode(std::string_view cp932, int n);

}  // namespace rendo
