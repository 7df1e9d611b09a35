#pragma once
#include <cstdint>
#include <string>

#include "SessionContext.h"

namespace rendo {

//! The box "選択データの状態": which folder, which operator holds it, and why it cannot be used.
void ShowDataStateBox(TSessionContext& ctx, const std::string& folder, int32_t operatorCode, const std::string& operatorName,
                      const std::string& message);

}  // namespace rendo
