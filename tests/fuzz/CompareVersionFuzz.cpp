// CompareVersion on any two texts: a version number is never negative, a real version is not older
// than itself, and the answer agrees with the two numbers.

#include <cstdlib>

#include "CompareVersion.h"
#include "FuzzSupport.h"

using namespace rendo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const size_t cut = in.Byte();
    const std::string_view rest = in.Rest();
    const std::string_view installed = rest.substr(0, cut);
    const std::string_view required = rest.substr(std::min(cut, rest.size()));

    const int64_t have = VersionNumber(installed);
    const int64_t need = VersionNumber(required);
    if (have < 0 || need < 0) std::abort();
    if (CompareVersion(installed, installed) != (have > 0)) std::abort();
    if (CompareVersion(installed, required) != (have > 0 && have >= need)) std::abort();
    return 0;
}
