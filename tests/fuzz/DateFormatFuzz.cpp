// The date formatting on any picture, pattern, prefix kind, era display and date, with the built-in
// era table or one read from outside (the system database's table).

#include <cstdlib>

#include "DateFormat.h"
#include "FuzzSupport.h"
#include "Gengo.h"

using namespace rendo;
using namespace std::chrono;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // Bit 0 of the first byte sets the era display. Bit 1 chooses a one-entry era table built from
    // the input instead of the empty table.
    const uint8_t switches = in.Byte();
    // Years, months and days come straight from raw bytes, so out-of-range months and days and
    // negative years reach the formatters. Only crashes matter, since every result is discarded.
    const year_month_day date{year{static_cast<int16_t>(in.Word())}, month{in.Byte()}, day{in.Byte()}};
    const year_month_day other{year{static_cast<int16_t>(in.Word())}, month{in.Byte()}, day{in.Byte()}};
    const int prefixKind = static_cast<int8_t>(in.Byte());
    const std::string_view rest = in.Rest();
    // The picture is the text up to the first NUL and the era name is everything after it. With no
    // NUL, the name is empty.
    const size_t cut = rest.find('\0');
    const std::string_view picture = rest.substr(0, cut);
    const std::string_view eraName = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);

    SetWarekiDisplay(switches & 1);
    if (switches & 2) {
        // The one entry takes the name, its first three bytes, the second date as its start and
        // that date's year.
        TGengoArray table{{std::string(eraName), std::string(eraName.substr(0, 3)), other, static_cast<int32_t>(
                                                                                            static_cast<int>(other.year()))}};
        SetGengoTable(std::move(table));
    } else {
        SetGengoTable({});
    }

    (void)ToWareki(date);
    (void)FormatPeriodText(date, other);
    (void)FormatSlashDate(picture, prefixKind, date);
    (void)FormatKanjiDate(picture, prefixKind, date);
    (void)FormatDateTime(picture, date);
    return 0;
}
