// The initialisation-file reader on any bytes: either an encoding error or a file whose every
// section and value reads the same after the program has written it back.

#include <cstdlib>
#include <optional>

#include "Cp932.h"
#include "FuzzSupport.h"
#include "IniFile.h"

using namespace rendo;

namespace {

const char* const kOwnSection = "RendoFuzz";

using Contents = std::vector<std::pair<std::string, std::vector<std::string>>>;

Contents Read(const IniFile& ini) {
    Contents out;
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSection(section)) {
            if (!ini.ValueExists(section, key)) std::abort();
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadBool(section, key, false);
        }
        out.emplace_back(section, ini.ReadSectionValues(section));
    }
    return out;
}

//! Everything but the section the target writes to.
Contents Others(Contents contents) {
    std::erase_if(contents, [](const auto& s) { return SameTextAscii(s.first, kOwnSection); });
    return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::PrivateFolder() + "/a.ini";
    fuzz::WriteFile(path, {reinterpret_cast<const char*>(data), size});
    Contents before;
    {
        std::optional<IniFile> ini;
        try {
            ini.emplace(path, IniFile::Mode::Buffered);
        } catch (const EncodingError&) {
            return 0;
        }
        before = Read(*ini);
        // A value of the program's own in a section the file may or may not have: the rest of the
        // file must come back as it was.
        ini->WriteString(kOwnSection, "Written", "値 1");
        ini->UpdateFile();
    }
    const IniFile again(path);
    if (again.ReadString("rendofuzz", "written", "") != "値 1") std::abort();
    const Contents after = Read(again);
    if (Others(before) != Others(after)) std::abort();
    return 0;
}
