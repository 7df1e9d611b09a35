#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ProductGeneration.h"

namespace rendo {

class IRegistry;

//! Product version names by (major, minor) data version: which edition of the accounting product
//! a data set was made with ("17版").
class TSeihinVersionList {
public:
    struct Entry {
        int32_t major = 0;
        int32_t minor = 0;
        std::string name;
    };

    //! The built-in names (1.0 to 3.0 unless `oemMode`), "%d版" of major + 8 for majors 4 to
    //! `productMajor`, then each installed product under `productsKey` whose key name contains
    //! `productName` (ignoring case): its "Version" named by its "Type", unless already listed.
    void Build(int oemMode, int32_t productMajor, const IRegistry* registry, const std::string& productsKey,
               const std::string& productName);

    //! The name of a version, or "%d.%d" of it when the list has none.
    std::string NameOf(int32_t major, int32_t minor) const;

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    bool Has(int32_t major, int32_t minor) const;

    std::vector<Entry> entries_;
};

}  // namespace rendo
