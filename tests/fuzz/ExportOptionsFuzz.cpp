// rendo-export's command line: any arguments are options or a usage error, never anything else,
// and what is accepted names its data set.

#include <cstdlib>

#include "ExportOptions.h"
#include "FuzzSupport.h"

using namespace rendo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const TExportOptions o = ParseExportOptions(fuzz::Arguments(data, size));
        using T = TExportOptions::Target;
        if (o.help || o.version || o.mode == TExportOptions::Mode::Verify) return 0;
        if (o.operatorCode.empty() || (!o.list && o.target == T::None)) std::abort();
        if ((o.target == T::Row) != (o.row >= 1)) std::abort();
        if ((o.target == T::Data) != !o.dataPath.empty()) std::abort();
    } catch (const EUsageError&) {
    }
    return 0;
}
