#include "Gengo.h"

namespace rendo {
namespace {

using namespace std::chrono;

TGengoArray& Table() {
    static TGengoArray table = BuiltInGengoTable();
    return table;
}

bool& WarekiSwitch() {
    static bool on = false;
    return on;
}

}  // namespace

TGengoArray BuiltInGengoTable() {
    // The accounting product's own fallback stops at 平成; without 令和 every date since May 2019
    // would print as 平成 31 and onwards.
    return {
        {"令和", "R", 2019y / May / 1, 2019},
        {"平成", "H", 1989y / January / 8, 1989},
        {"昭和", "S", 1926y / December / 25, 1926},
        {"大正", "T", 1912y / July / 30, 1912},
        {"明治", "M", 1868y / September / 8, 1868},
    };
}

const TGengoArray& GengoTable() { return Table(); }

void SetGengoTable(TGengoArray table) {
    Table() = table.empty() ? BuiltInGengoTable() : std::move(table);
}

bool WarekiDisplay() { return WarekiSwitch(); }
void SetWarekiDisplay(bool on) { WarekiSwitch() = on; }

}  // namespace rendo
