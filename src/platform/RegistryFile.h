#pragma once
#include <string>

#include "IniFile.h"
#include "Registry.h"

namespace rendo {

//! Where the local-machine hive lives: the file named by `RENDO_HKLM`, else /etc/rendo/hklm.reg
//! (machine-wide settings, written by whoever installs the products, read by every user).
std::string LocalMachineRegistryPath();

//! A registry hive kept in an initialisation file (CP932): one section per key, named by its full
//! path ("[SOFTWARE\ORVANE\TESSORZAIMU09]"), holding that key's values as "Name=Value" lines.
//! Integers are written in decimal. A key exists when its own section exists or any section lies
//! below it, so a file that names only "SOFTWARE\ORVANE\X" still has the keys "SOFTWARE" and
//! "SOFTWARE\ORVANE", as the real hive would. Subkeys are listed in the order their sections first
//! appear in the file. The file is read once when the object is made; writes replace it at once.
class RegistryFile : public IRegistry {
public:
    explicit RegistryFile(std::string path);

    const std::string& FileName() const { return ini_.FileName(); }

    bool KeyExists(const std::string& key) const override;
    std::vector<std::string> SubKeyNames(const std::string& key) const override;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const override;
    std::optional<int32_t> ReadInteger(const std::string& key, const std::string& name) const override;
    void WriteString(const std::string& key, const std::string& name, const std::string& value) override;
    void WriteInteger(const std::string& key, const std::string& name, int32_t value) override;

private:
    //! The file's own name of the section of `key`, when the key has a section.
    std::optional<std::string> SectionOf(const std::string& key) const;

    IniFile ini_;
};

}  // namespace rendo
