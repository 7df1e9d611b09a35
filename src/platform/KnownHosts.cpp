/*
 * Collects computer names from gethostname and a hosts file, keeping the first spelling of each
 * name under a lower-case comparison.
 */
#include "KnownHosts.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <sstream>

namespace rendo {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
    const std::string key = Lower(name);
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return Lower(n) == key; }))
        names.push_back(name);
}

}  // namespace

std::vector<std::string> KnownHostNames(const std::string& hostsFile) {
    std::vector<std::string> names;
    char own[HOST_NAME_MAX + 1] = {};
    // The size passed is one less than the buffer, so even a truncated name ends with a zero byte.
    if (gethostname(own, sizeof own - 1) == 0 && own[0] != '\0') AddOnce(names, own);
    std::ifstream in(hostsFile);
    for (std::string line; std::getline(in, line);) {
        // Text from '#' on is a comment; the first field is the address, and every following field
        // is a name. A missing file yields only the own name.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string address, name;
        if (!(fields >> address)) continue;
        while (fields >> name) AddOnce(names, name);
    }
    return names;
}

}  // namespace rendo
