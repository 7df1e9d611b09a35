/*
 * Builds and queries a list of names for (major, minor) data versions. Build fills the list with
 * fixed entries, then generated majors, then products read from the registry, and uses Has to skip
 * any pair already listed. NameOf looks up a pair and falls back to a dotted number.
 */
#include "TSeihinVersionList.h"

#include "DataInfoFile.h"
#include "Registry.h"
#include "TextRoutines.h"

namespace rendo {

void TSeihinVersionList::Build(int oemMode, int32_t productMajor, const IRegistry* registry,
                               const std::string& productsKey, const std::string& productName) {
    // Each call starts from an empty list, so Build can be repeated without piling up entries.
    entries_.clear();
    if (oemMode == 0) {
        entries_.push_back({1, 0, "09版"});
        entries_.push_back({2, 0, "10版"});
        entries_.push_back({3, 0, "11版"});
    }
    // Example: productMajor 9 adds majors 4 to 9 with minor 0, named "12版" to "17版"; a
    // productMajor below 4 adds nothing here.
    for (int32_t major = 4; major <= productMajor; ++major)
        entries_.push_back({major, 0, std::to_string(major + 8) + "版"});

    // Without a registry, a product name or the products key, the list keeps only the fixed and
    // generated names.
    if (!registry || productName.empty() || !registry->KeyExists(productsKey)) return;
    const std::string wanted = UpperAscii(productName);
    for (const std::string& sub : registry->SubKeyNames(productsKey)) {
        // The match ignores case because both sides go through UpperAscii, and it accepts the
        // product name anywhere in the subkey name.
        if (UpperAscii(sub).find(wanted) == std::string::npos) continue;
        const std::string key = productsKey + "\\" + sub;
        const auto version = registry->ReadString(key, "Version");
        if (!version) continue;
        int32_t major = 0, minor = 0, revision = 0;
        ParseVersion1(*version, major, minor, revision);
        // The first name for a pair wins, so a registry product never replaces a built-in name.
        // Revision is ignored, so two products that differ only in revision give one entry.
        if (Has(major, minor)) continue;
        // A product without a "Type" value is listed with an empty name.
        entries_.push_back({major, minor, registry->ReadString(key, "Type").value_or("")});
    }
}

bool TSeihinVersionList::Has(int32_t major, int32_t minor) const {
    for (const auto& e : entries_)
        if (e.major == major && e.minor == minor) return true;
    return false;
}

std::string TSeihinVersionList::NameOf(int32_t major, int32_t minor) const {
    for (const auto& e : entries_)
        if (e.major == major && e.minor == minor) return e.name;
    // Example: (5, 2) with no entry gives "5.2".
    return std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace rendo
