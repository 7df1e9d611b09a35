#include "RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace rendo {

std::string RuntimeDir() {
    for (const char* name : {"RENDO_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return PrivateRuntimeDir("/tmp");
}

std::string PrivateRuntimeDir(const std::string& base) {
    const uid_t uid = ::geteuid();
    const std::string dir = base + "/rendo-" + std::to_string(uid);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::system_error(errno, std::generic_category(), "cannot create the runtime folder " + dir);
    // In a shared folder such as /tmp anybody may have made the name first; only the owner can
    // remove or rename a folder there, so what is checked here stays what is used.
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot use the runtime folder " + dir);
    if (!S_ISDIR(st.st_mode))
        throw std::system_error(ENOTDIR, std::generic_category(), "the runtime folder " + dir + " is not a folder");
    if (st.st_uid != uid)
        throw std::system_error(EPERM, std::generic_category(), "the runtime folder " + dir + " belongs to another user");
    if ((st.st_mode & 077) != 0)
        throw std::system_error(EPERM, std::generic_category(), "the runtime folder " + dir + " is open to other users");
    return dir;
}

}  // namespace rendo
