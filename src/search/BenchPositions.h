// The search benchmark's position set: its node total at the fixed depth is the search's signature.
#pragma once

#include <array>

namespace orrendal {

class BenchPositions {
public:
    // Each position is searched from a cleared table of this size, with stop on mate set.
    static constexpr int DEPTH = 8;
    static constexpr int TABLE_SLOTS = 1 << 20;
    static const std::array<const char*, 31> FENS;
};

}  // namespace orrendal
