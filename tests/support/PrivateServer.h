#pragma once
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace rendo::test {

//! A Firebird server of a test's own on loopback (scripts/fb-server, whose path the test target
//! defines as RENDO_FB_SERVER_SCRIPT), so that stopping, pausing and restarting it disturbs no
//! other test.
class PrivateServer {
public:
    explicit PrivateServer(const std::string& dir) : dir_(dir), script_(RENDO_FB_SERVER_SCRIPT) {}
    ~PrivateServer() {
        if (Available()) Run("stop");
    }
    //! The script needs the server package; ctest's server fixture has shown that it is there.
    bool Available() const { return std::getenv("RENDO_FB_SERVER_DIR") != nullptr; }
    void Start() {
        // A restart keeps the port its clients know.
        std::string port = Read("port");
        ASSERT_EQ(Run("start", port), 0);
        host_ = Read("host");
        password_ = Read("sysdba-password");
    }
    void Stop() { ASSERT_EQ(Run("stop"), 0); }
    const std::string& Host() const { return host_; }
    const std::string& Password() const { return password_; }
    const std::string& Dir() const { return dir_; }
    //! The server's process, for a test that pauses it.
    pid_t Pid() const { return static_cast<pid_t>(std::atoi(Read("pid").c_str())); }

private:
    int Run(const std::string& command, const std::string& port = {}) {
        std::string line = (port.empty() ? std::string() : "RENDO_FB_PORT=" + port + " ") + DataRoots() + "'" + script_ +
                           "' " + command + " '" + dir_ + "' >/dev/null";
        return std::system(line.c_str());
    }
    //! The data folders of the shared test server (its rendo_udr.conf), unless the test names its own:
    //! the installations the tests use there are used here too.
    static std::string DataRoots() {
        const char* own = std::getenv("RENDO_FB_DATA_ROOT");
        const char* shared = std::getenv("RENDO_FB_SERVER_DIR");
        if ((own && *own) || !shared) return {};
        std::ifstream conf(std::string(shared) + "/rendo_udr.conf");
        std::string line, roots;
        const std::string key = "DataRoot = ";
        while (std::getline(conf, line))
            if (line.rfind(key, 0) == 0) roots += (roots.empty() ? "" : ":") + line.substr(key.size());
        return roots.empty() ? std::string() : "RENDO_FB_DATA_ROOT='" + roots + "' ";
    }
    std::string Read(const std::string& name) const {
        std::string v;
        std::ifstream(dir_ + "/" + name) >> v;
        return v;
    }
    std::string dir_, script_, host_, password_;
};

}  // namespace rendo::test
