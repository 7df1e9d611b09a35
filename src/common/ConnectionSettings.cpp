#include "ConnectionSettings.h"

namespace rendo {

TConnectionSettings& ConnectionSettings() {
    static TConnectionSettings settings;
    return settings;
}

}  // namespace rendo
