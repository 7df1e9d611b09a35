/*
 * The calling thread's own record when TThreadOwnRecord gives one, otherwise a single process-wide
 * instance.
 */
#include "ConnectionSettings.h"

#include "ThreadOwnRecord.h"

namespace rendo {

TConnectionSettings& ConnectionSettings() {
    static TConnectionSettings settings;
    TConnectionSettings* own = TThreadOwnRecord<TConnectionSettings>::Current();
    return own ? *own : settings;
}

}  // namespace rendo
