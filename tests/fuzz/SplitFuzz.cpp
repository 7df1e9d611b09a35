// Split and GetDelimitedField on any text, delimiter and field number.

#include <cstdlib>

#include "FuzzSupport.h"
#include "MojiBunkatu.h"

using namespace rendo;

// Each input is laid out as one delimiter byte, then a two-byte field number, then the text; an
// input too short for these fields gets 0 for the missing bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const char delimiter = static_cast<char>(in.Byte());
    // Word takes the low byte first, and the int16_t cast makes the bytes FF FF give -1, so
    // negative and zero field numbers are tried as well as large ones.
    const int n = static_cast<int16_t>(in.Word());
    const std::string_view text = in.Rest();

    TMojiBunkatu split;
    split.SetDelimiter(delimiter);
    split.Split(text);
    // Split must give at least one item even for empty text, and since delimiters are dropped the
    // items together never exceed the text.
    if (split.Count() < 1) std::abort();
    size_t total = 0;
    for (int i = 0; i < split.Count(); ++i) total += split.GetItem(i).size();
    if (total > text.size()) std::abort();
    if (!split.GetItem(-1).empty() || !split.GetItem(split.Count()).empty()) std::abort();

    const std::string field = GetDelimitedField(text, std::string_view(&delimiter, 1), n);
    // A field number below 1 must give an empty field, and a non-empty field must be found
    // verbatim in the text.
    if (field.size() > text.size() || (n < 1 && !field.empty())) std::abort();
    if (!field.empty() && text.find(field) == std::string_view::npos) std::abort();
    (void)GetDelimitedField(text, text.substr(0, n & 7), n);

    size_t lineBytes = 0;
    // SplitLines must strip every CR and LF, so no line may still hold one.
    for (const std::string& line : SplitLines(text)) {
        if (line.find_first_of("\r\n") != std::string::npos) std::abort();
        lineBytes += line.size();
    }
    if (lineBytes > text.size()) std::abort();
    return 0;
}
