/*
 * Finds the installed product's registry subkey under productsKey by a case-insensitive substring
 * match on the product word followed by the two-digit generation, then reads one string value from
 * it.
 */
#include "ReadProductRegistryValue.h"

#include <cstdio>

#include "Registry.h"
#include "TComDataExport.h"

namespace rendo {
namespace {

// Registry names are compared the way the platform lower-cases them: ASCII letters only.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::string ReadProductRegistryValue(const IRegistry& hive, const std::string& productsKey,
                                     const std::string& productWord, const std::string& valueName) {
    if (!hive.KeyExists(productsKey)) return {};
    char generation[8];
    // "%.2d" pads to two digits, so generation 9 gives "09".
    std::snprintf(generation, sizeof generation, "%.2d", kProductGeneration);
    const std::string search = LowerAscii(productWord) + generation;
    const auto names = hive.SubKeyNames(productsKey);
    // Searches from the end, so the last matching subkey name listed wins; the first match returns
    // at once, even when it holds no value.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (LowerAscii(*it).find(search) == std::string::npos) continue;
        std::string key = productsKey;
        if (!key.empty() && key.back() != '\\') key += '\\';
        return hive.ReadString(key + *it, valueName).value_or(std::string());
    }
    return {};
}

}  // namespace rendo
