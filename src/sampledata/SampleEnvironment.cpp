/*
 * Reads back the env.sh that a sample installation writes, and can load its variables into the
 * running process. ReadSampleEnvironment keeps only "export NAME=value" lines and undoes their
 * single-quote quoting with Unquote. ApplySampleEnvironment then sets each pair with setenv,
 * overwriting any value already set.
 */
#include "SampleEnvironment.h"

#include <cstdlib>
#include <fstream>

namespace rendo {
namespace {

// The inverse of the installation's quoting: 'text' with every ' written as '\''.
std::string Unquote(const std::string& word) {
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char ch = word[i];
        if (ch == '\'') {
            // A quote only flips the quoted state and is dropped. Outside quotes, a backslash
            // copies the next character as it is, so 'a'\''b' reads as a'b.
            quoted = !quoted;
        } else if (!quoted && ch == '\\' && i + 1 < word.size()) {
            out += word[++i];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

std::map<std::string, std::string> ReadSampleEnvironment(const std::string& envFile) {
    std::map<std::string, std::string> env;
    std::ifstream in(envFile);
    for (std::string line; std::getline(in, line);) {
        constexpr std::string_view kExport = "export ";
        const size_t eq = line.find('=');
        if (!line.starts_with(kExport) || eq == std::string::npos) continue;
        // The name is the text between "export " and the first '='. A name that appears twice
        // keeps its last value.
        env[line.substr(kExport.size(), eq - kExport.size())] = Unquote(line.substr(eq + 1));
    }
    return env;
}

void ApplySampleEnvironment(const std::string& envFile) {
    for (const auto& [name, value] : ReadSampleEnvironment(envFile)) ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace rendo
