#include "RuntimeDir.h"

#include <cstdlib>

namespace rendo {

std::string RuntimeDir() {
    for (const char* name : {"RENDO_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "/tmp";
}

}  // namespace rendo
