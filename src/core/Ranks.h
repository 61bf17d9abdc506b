// The bitboard masks of the eight ranks.
#pragma once

#include <cstdint>

namespace orrendal {

class Ranks {
public:
    static constexpr uint64_t SQUARES[8] = {
        0xFFULL,       0xFFULL << 8,  0xFFULL << 16, 0xFFULL << 24,
        0xFFULL << 32, 0xFFULL << 40, 0xFFULL << 48, 0xFFULL << 56};
};

}  // namespace orrendal
