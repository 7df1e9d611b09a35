#pragma once
#include <string>

namespace rendo {

class IRegistry;

//! A value of the installed accounting product's registry key: below `productsKey` (the
//! application information's Application/RegKey) the subkey whose lower-cased name contains
//! `productWord` (Zaimu/RegKey) lower-cased followed by the two-digit product generation. When
//! several subkeys match, the one listed last is taken. Empty when the key, the subkey or the
//! value is missing.
std::string ReadProductRegistryValue(const IRegistry& hive, const std::string& productsKey,
                                     const std::string& productWord, const std::string& valueName);

}  // namespace rendo
