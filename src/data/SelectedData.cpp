#include "SelectedData.h"

namespace rendo {

TSelectedData& SelectedData() {
    static TSelectedData data;
    return data;
}

}  // namespace rendo
