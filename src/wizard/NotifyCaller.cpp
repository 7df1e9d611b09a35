/*
 * Hands control back to the calling product at the end of a run, undoing the disabling that
 * ReadStartParameters applied at the start.
 */
#include "NotifyCaller.h"

#include "CallerWindow.h"

namespace rendo {

void NotifyCaller(const TStartParameters& params, TOutcomeCode outcome) {
    if (params.CallerWindow == 0) return;
    BringCallerWindowToFront(params.CallerWindow);
    EnableCallerWindow(params.CallerWindow, true);
    PostCallerMessage(params.CallerWindow, params.CallerMessage, params.CallerValue,
                      static_cast<int32_t>(outcome));
}

}  // namespace rendo
