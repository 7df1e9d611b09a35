#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rendo {

//! One SQL file of db/ (name relative to db/, UTF-8 text with SET TERM blocks).
struct TDbScript {
    std::string name;
    std::string text;
};

enum class TCompanyChart { General, Medical };

//! The files that build a system database (rwaccdef.fdb), in the order they are applied.
std::vector<TDbScript> SystemDatabaseScripts();
//! The files that build a company database (rwacc.fdb) of the given chart, in order.
std::vector<TDbScript> CompanyDatabaseScripts(TCompanyChart chart);

//! The embedded text of one file of db/, or nullptr when there is none of that name.
const char* EmbeddedDbScript(std::string_view name);

}  // namespace rendo
