#pragma once
#include <map>
#include <string>

namespace rendo {

//! The variables a sample installation's env.sh exports ("export NAME=value", values in the shell
//! quoting the installation writes them with). An unreadable file gives none.
std::map<std::string, std::string> ReadSampleEnvironment(const std::string& envFile);

//! Sets every variable of the installation's env.sh in this process, as sourcing it would.
void ApplySampleEnvironment(const std::string& envFile);

}  // namespace rendo
