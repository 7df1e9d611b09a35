// The CP932 codec on any bytes, both ways: what it decodes it can encode again to text that decodes
// to the same characters, and what it encodes reads back as text that encodes to the same bytes (a
// few characters, such as the yen sign, share their CP932 form with another).

#include <cstdlib>

#include "Cp932.h"
#include "FuzzSupport.h"

using namespace rendo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const std::string utf8 = FromCp932(bytes, "fuzz");
        const std::string again = ToCp932(utf8, "fuzz");
        if (FromCp932(again) != utf8) std::abort();
        if (!IsCp932Text(utf8)) std::abort();
    } catch (const EncodingError&) {
    }
    try {
        const std::string cp932 = ToCp932(bytes, "fuzz");
        if (ToCp932(FromCp932(cp932)) != cp932) std::abort();
    } catch (const EncodingError&) {
    }
    return 0;
}
