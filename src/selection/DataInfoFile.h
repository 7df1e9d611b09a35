#pragma once
#include <string>

#include "TDataInfomationRec.h"

namespace rendo {

// The data information file sits beside a stand-alone company database and is shared with the
// accounting product's own programs, which read and write the same sections and keys (CP932).
// File errors are not reported: a file that cannot be read reads as the defaults, and a write that
// fails leaves the old file whole (every write replaces the file atomically) and returns false.

//! The company database file of a data folder ("<folder>/rwacc.fdb").
std::string CompanyDatabaseFile(const std::string& dataPath);
//! The data information file of a data folder: the company database file with ".ini".
std::string DataInfoFile(const std::string& dataPath);

//! Which part of the file a write covers.
enum class TDataInfoSection { Both, DataSts, DataInfo };
//! Name of a section as the file has it ("DATASTS", "DATAINFO"); empty for Both.
const char* DataInfoSectionName(TDataInfoSection section);

//! Reads both sections. Missing STATUS and SHARE_STATUS read as 1, missing numbers as 0, and an
//! empty data list name takes the company name.
TDataInfomationRec ReadDataInfoFile(const std::string& dataPath);

//! Writes the section(s) of `rec`; each written section is replaced whole.
bool WriteDataInfoFile(const std::string& dataPath, TDataInfoSection section, const TDataInfomationRec& rec);

//! Sets STATUS; status 1 (free) removes the operator keys, any other status names the operator.
bool WriteStatusKeys(const std::string& dataPath, int status, int32_t opCode, const std::string& opName);
//! The same for SHARE_STATUS and the operator who took the shared data.
bool WriteShareStatusKeys(const std::string& dataPath, int shareStatus, int32_t opCode, const std::string& opName);

//! Splits a "major.minor1.minor2" text; missing or non-numeric parts are 0.
void ParseVersion1(const std::string& text, int32_t& major, int32_t& minor1, int32_t& minor2);

}  // namespace rendo
