// Logs on the way rendo-export does, then searches its own heap and main stack for the password
// and prints "copies N". Arguments: PROGRAM-FILE OPERATOR PASSWORD-FILE MASKED, where MASKED is the
// password in hex with every byte xor 0xA5, so that the probe itself holds no plain copy to find.
// The embedded database engine keeps copies in memory pools of its own (mapped apart from the
// heap); those are the engine's and are not counted.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ExportLogon.h"
#include "MessageBox.h"
#include "PasswordInput.h"
#include "TExportSession.h"

namespace {

unsigned char masked[256];
size_t maskedLength = 0;

// Reads whole mappings byte by byte, gaps between objects included: the address sanitizer must
// let it.
__attribute__((no_sanitize_address)) size_t CountIn(const unsigned char* begin, const unsigned char* end) {
    size_t found = 0;
    for (const unsigned char* p = begin; p + maskedLength <= end; ++p) {
        size_t k = 0;
        while (k < maskedLength && p[k] == (masked[k] ^ 0xA5)) ++k;
        if (k == maskedLength) ++found;
    }
    return found;
}

size_t CountCopies() {
    std::ifstream maps("/proc/self/maps");
    size_t found = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("[heap]") == std::string::npos && line.find("[stack]") == std::string::npos) continue;
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3 || perms[0] != 'r') continue;
        found += CountIn(reinterpret_cast<const unsigned char*>(from), reinterpret_cast<const unsigned char*>(to));
    }
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rendo;
    if (argc != 5) return 64;
    const char* hex = argv[4];
    for (; hex[0] && hex[1] && maskedLength < sizeof masked; hex += 2) {
        unsigned value = 0;
        std::sscanf(hex, "%2x", &value);
        masked[maskedLength++] = static_cast<unsigned char>(value);
    }
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes installed(boxes);
    std::string password = ReadOperatorPassword(argv[3]);
    TExportSession session(argv[1]);
    if (!session.StartUp()) return 3;
    if (!LogOnAndForgetPassword(session, argv[2], password, "")) return 4;
    const size_t copies = CountCopies();
    session.Release();
    std::printf("copies %zu\n", copies);
    return 0;
}
