// Plays a program that holds named mutexes (the accounting product, its tool program, or another
// copy of the wizard) for tests and demonstrations:
//   rendo-hold-mutex NAME...
// takes every named mutex, writes "held" on standard output, and keeps them until its standard
// input ends. Exit status 1 with "busy NAME" when one of them is already held.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "NamedMutex.h"

namespace {

const char* const kUsage =
    "usage: rendo-hold-mutex NAME...\n"
    "Holds the named mutexes (VELMOSA000 the accounting product, VELMOSA_TOOLS its tool program,\n"
    "ROMEDA_RENDO the wizard) until standard input ends; prints \"held\", or \"busy NAME\" and\n"
    "exits 1 when one is held already.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    // No mutex name starts with a dash: an option here is asked for, or a mistake.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg.starts_with("-")) {
            std::cerr << "rendo-hold-mutex: unknown option \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    std::vector<rendo::NamedMutex> held;
    for (int i = 1; i < argc; ++i) {
        auto m = rendo::NamedMutex::TryCreate(argv[i]);
        if (!m) {
            std::cout << "busy " << argv[i] << std::endl;
            return 1;
        }
        held.push_back(std::move(*m));
    }
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
