/*
 * Builds ordered lists of SQL scripts from text embedded in the program. SystemDatabaseScripts and
 * CompanyDatabaseScripts name the files in the order they are applied, and Load looks each one up
 * through EmbeddedDbScript. The first missing name throws logic_error, so no partial list is ever
 * returned.
 */
#include "DbScripts.h"

#include <stdexcept>

namespace rendo {
namespace {

std::vector<TDbScript> Load(std::initializer_list<const char*> names)
{
    std::vector<TDbScript> scripts;
    for (const char* name : names) {
        const char* text = EmbeddedDbScript(name);
        if (text == nullptr)
            throw std::logic_error(std::string("database script not embedded: ") + name);
        scripts.push_back({name, text});
    }
    return scripts;
}

}  // namespace

std::vector<TDbScript> SystemDatabaseScripts()
{
    return Load({"system/tables.sql", "system/procedures.sql", "system/data.sql"});
}

std::vector<TDbScript> CompanyDatabaseScripts(TCompanyChart chart)
{
    // The two charts share the first three files and differ only in the last two: procedures and
    // captions.
    if (chart == TCompanyChart::Medical)
        return Load({"company/tables.sql", "company/triggers.sql", "company/procedures-core.sql",
                     "medical/procedures.sql", "medical/captions.sql"});
    return Load({"company/tables.sql", "company/triggers.sql", "company/procedures-core.sql",
                 "company/procedures.sql", "company/captions.sql"});
}

}  // namespace rendo
