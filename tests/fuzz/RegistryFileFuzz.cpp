// The registry file reader on any bytes: every subkey it lists can be opened and names one level,
// and every section of the file is a key.

#include <cstdlib>
#include <optional>

#include "Cp932.h"
#include "FuzzSupport.h"
#include "RegistryFile.h"

using namespace rendo;

namespace {

void Walk(const RegistryFile& hive, const std::string& key, int depth) {
    if (!hive.KeyExists(key)) std::abort();
    if (depth > 64) return;
    for (const std::string& child : hive.SubKeyNames(key)) {
        if (child.empty() || child.find('\\') != std::string::npos) std::abort();
        Walk(hive, key.empty() ? child : key + "\\" + child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::PrivateFolder() + "/hklm.reg";
    fuzz::WriteFile(path, {reinterpret_cast<const char*>(data), size});
    std::optional<RegistryFile> hive;
    try {
        hive.emplace(path);
    } catch (const EncodingError&) {
        return 0;
    }
    const IniFile file(path);
    Walk(*hive, "", 0);
    for (const std::string& section : file.ReadSections()) {
        if (!hive->KeyExists(section)) std::abort();
        for (const std::string& name : file.ReadSection(section)) {
            (void)hive->ReadString(section, name);
            (void)hive->ReadInteger(section, name);
        }
    }
    return 0;
}
