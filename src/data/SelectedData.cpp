/*
 * Returns the current TThreadOwnRecord record when there is one, else one static record.
 */
#include "SelectedData.h"

#include "ThreadOwnRecord.h"

namespace rendo {

TSelectedData& SelectedData() {
    static TSelectedData data;
    TSelectedData* own = TThreadOwnRecord<TSelectedData>::Current();
    return own ? *own : data;
}

}  // namespace rendo
