#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rendo {

//! The local-machine registry hive as the program sees it. Key paths are written as on Windows
//! ("SOFTWARE\ORVANE\TESSORZAIMU09"): components separated by "\", compared without regard to case,
//! a leading "\" ignored. Values are named, compared without regard to case.
class IRegistry {
public:
    virtual ~IRegistry() = default;

    //! Whether the key can be opened. A key exists when it has values or subkeys of its own.
    virtual bool KeyExists(const std::string& key) const = 0;
    //! Names of the direct subkeys of `key` in the order the hive lists them (empty when none).
    virtual std::vector<std::string> SubKeyNames(const std::string& key) const = 0;
    //! A value as text; nothing when the key or the value is missing.
    virtual std::optional<std::string> ReadString(const std::string& key, const std::string& name) const = 0;
    //! A value as an integer; nothing when missing or not an integer.
    virtual std::optional<int32_t> ReadInteger(const std::string& key, const std::string& name) const = 0;
    //! Creates the key when missing and sets the value.
    virtual void WriteString(const std::string& key, const std::string& name, const std::string& value) = 0;
    virtual void WriteInteger(const std::string& key, const std::string& name, int32_t value) = 0;
};

//! The local-machine hive of this computer (the registry file at LocalMachineRegistryPath()).
std::unique_ptr<IRegistry> OpenLocalMachineRegistry();

}  // namespace rendo
