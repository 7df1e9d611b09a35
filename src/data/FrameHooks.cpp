#include "FrameHooks.h"

namespace rendo {

TFrameHooks& FrameHooks() {
    static TFrameHooks hooks;
    return hooks;
}

TDataInfoLink& DataInfoLink() {
    static TDataInfoLink link;
    return link;
}

}  // namespace rendo
