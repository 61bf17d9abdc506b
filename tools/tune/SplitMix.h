// A small seeded random generator (SplitMix64): the same seed gives the same numbers everywhere.
#pragma once

#include <cstdint>

namespace orrendal {

class SplitMix {
public:
    explicit SplitMix(uint64_t seed) : state(seed) {}

    // A well-spread function of one number, for seeds made of other seeds.
    static constexpr uint64_t mix(uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    uint64_t next() { return mix(state += 0x9E3779B97F4A7C15ULL); }
    // 0 .. n - 1, for n > 0; the tiny bias of the remainder is of no matter here.
    uint64_t below(uint64_t n) { return next() % n; }

private:
    uint64_t state;
};

}  // namespace orrendal
