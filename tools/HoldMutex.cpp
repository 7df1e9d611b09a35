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

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: rendo-hold-mutex NAME...\n";
        return 2;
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
