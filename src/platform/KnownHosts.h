#pragma once
#include <string>
#include <vector>

namespace rendo {

//! The computer names this computer knows without asking the network: its own name, then the
//! names of the hosts file in file order, each once (letter case ignored). The computer browser
//! of the server settings offers them.
std::vector<std::string> KnownHostNames(const std::string& hostsFile = "/etc/hosts");

}  // namespace rendo
