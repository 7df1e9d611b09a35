#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rendo {

//! Every failure of the export proper. The finish step shows the message with the detail under
//! it and chooses the kind of dialog by the code.
class EDataExportError : public std::runtime_error {
public:
    EDataExportError(const std::string& message, std::string detail, int32_t code)
        : std::runtime_error(message), detail_(std::move(detail)), code_(code) {}

    //! Where the failure occurred or which record caused it; may be empty.
    const std::string& ErrorDetail() const { return detail_; }
    int32_t ErrorCode() const { return code_; }

private:
    std::string detail_;
    int32_t code_;
};

}  // namespace rendo
