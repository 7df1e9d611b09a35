/*
 * Keeps a map from names to factories so that processing screens can be started by name, and
 * builds their parameter lines.
 */
#include "ProcessScreen.h"

#include <map>

namespace rendo {
namespace {

std::map<std::string, TProcessScreenFactory>& Registry() {
    // A function-local static is built on first use, so registrations made by other files' static
    // initialisers find it ready.
    static std::map<std::string, TProcessScreenFactory> registry;
    return registry;
}

}  // namespace

void RegisterProcessScreen(const std::string& name, TProcessScreenFactory factory) {
    Registry()[name] = std::move(factory);
}

void UnregisterProcessScreen(const std::string& name) { Registry().erase(name); }

std::unique_ptr<ProcessScreen> CreateProcessScreen(const std::string& name) {
    const auto it = Registry().find(name);
    // A registered but empty factory counts the same as a missing one.
    if (it == Registry().end() || !it->second) return nullptr;
    return it->second();
}

std::vector<std::string> ProcessScreenParams(const std::string& params, int mode) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : params) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    // Example: "A=1\r\nB=2" with mode 1 gives A=1, B=2, FormStyle=2; any mode other than 0 or 1
    // adds no FormStyle line.
    if (mode == 0) lines.push_back("FormStyle=0");
    if (mode == 1) lines.push_back("FormStyle=2");
    return lines;
}

}  // namespace rendo
