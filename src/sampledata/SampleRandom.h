#pragma once
#include <cstdint>

namespace rendo {

//! A small deterministic generator (splitmix64): the same seed gives the same sample data on
//! every machine, which the standard distributions do not promise.
class TSampleRandom {
public:
    explicit TSampleRandom(uint64_t seed) : state_(seed) {}

    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    //! A whole number from lo to hi, both included.
    int64_t Between(int64_t lo, int64_t hi)
    {
        const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
        return lo + static_cast<int64_t>(Next() % span);
    }

    //! True with the given chance in percent.
    bool Chance(int percent) { return Between(1, 100) <= percent; }

private:
    uint64_t state_;
};

}  // namespace rendo
