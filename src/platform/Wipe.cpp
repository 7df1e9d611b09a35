#include "Wipe.h"

#include <string.h>

namespace rendo {

void WipeBytes(void* data, size_t size) noexcept {
    if (data != nullptr && size > 0) ::explicit_bzero(data, size);
}

void WipeText(std::string& text) noexcept {
    text.resize(text.capacity());  // within the capacity: no new buffer
    WipeBytes(text.data(), text.size());
    text.clear();
}

}  // namespace rendo
