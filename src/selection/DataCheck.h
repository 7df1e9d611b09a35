#pragma once
#include <string>

#include "SessionContext.h"

namespace rendo {

//! Whether the company databases are worked on by the server `host` (with its paths) rather than by
//! the engine inside this program.
bool DataReachedThroughServer(const TSessionContext& ctx, const std::string& host);

//! The data check: validates the company
//! database of `dataPath` and, when it is damaged, sets the damaged mark, shows the damage message
//! (unless `messageOff`), marks the data list row of the path and sets the status of its data
//! information to 10. Returns 1 when sound, 0 when damaged. Failures while marking are swallowed.
int CheckDataSet(TSessionContext& ctx, const std::string& host, const std::string& dataPath, int messageOff);

//! Writes the damage mark of the data list row of `dataPath` (DATA_STATUS: 1 damaged, 0 not).
//! Throws on a database failure.
void MarkDataListRow(TSessionContext& ctx, const std::string& dataPath, int dataStatus);

//! The data check where the operator's settings ask for it ("データ破損チェック区", or `force` 1);
//! 1 (sound) without checking otherwise.
int RunDataCheck(TSessionContext& ctx, const std::string& host, const std::string& dataPath, int force, int messageOff);

//! Connects the company database of `dataPath` as TDM::fnAccDatConnected does, and runs the data
//! check (without its message) when the connection failed on the file's contents.
bool ConnectCompany(TSessionContext& ctx, const std::string& host, const std::string& dataPath);

}  // namespace rendo
