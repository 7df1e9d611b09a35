// Preloaded by the tests into the validation helper (never into the test itself, which is running
// already): the process crashes the moment it opens the database file named by
// RENDO_TEST_CRASH_OPENING, as the engine does on some badly damaged files. No real file that makes
// the engine's validation crash is at hand, and a crash must be shown to end only the helper.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

static void CrashIfNamed(const char* path) {
    const char* target = getenv("RENDO_TEST_CRASH_OPENING");
    if (target && path && strcmp(path, target) == 0) raise(SIGSEGV);
}

static mode_t ModeArgument(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

#define OPEN_SHIM(name)                                                                  \
    int name(const char* path, int flags, ...) {                                         \
        va_list args;                                                                    \
        va_start(args, flags);                                                           \
        const mode_t mode = ModeArgument(flags, args);                                   \
        va_end(args);                                                                    \
        CrashIfNamed(path);                                                              \
        int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name); \
        return real(path, flags, mode);                                                  \
    }

#define OPENAT_SHIM(name)                                                                     \
    int name(int dir, const char* path, int flags, ...) {                                     \
        va_list args;                                                                         \
        va_start(args, flags);                                                                \
        const mode_t mode = ModeArgument(flags, args);                                        \
        va_end(args);                                                                         \
        CrashIfNamed(path);                                                                   \
        int (*real)(int, const char*, int, ...) = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, #name); \
        return real(dir, path, flags, mode);                                                  \
    }

OPEN_SHIM(open)
OPEN_SHIM(open64)
OPENAT_SHIM(openat)
OPENAT_SHIM(openat64)
