#pragma once

namespace rendo {

//! The generation of the accounting product this program belongs to: names the registry subkey
//! searched (the "09" of its key), the version texts and the product version list.
inline constexpr int kProductGeneration = 9;

}  // namespace rendo
