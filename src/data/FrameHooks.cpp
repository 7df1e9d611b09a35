/*
 * Gives the process one hook set, created on first use.
 */
#include "FrameHooks.h"

namespace rendo {

TFrameHooks& FrameHooks() {
    static TFrameHooks hooks;
    return hooks;
}

}  // namespace rendo
