// The bitboard masks of the eight files, and the masks that keep diagonal shifts on the board.
#pragma once

#include <cstdint>

namespace orrendal {

class Files {
public:
    static constexpr uint64_t SQUARES[8] = {
        0x0101010101010101ULL,      0x0101010101010101ULL << 1, 0x0101010101010101ULL << 2,
        0x0101010101010101ULL << 3, 0x0101010101010101ULL << 4, 0x0101010101010101ULL << 5,
        0x0101010101010101ULL << 6, 0x0101010101010101ULL << 7};

    // Everything but file a: a pawn set masked with it may shift one file towards a.
    static constexpr uint64_t RIGHT = ~SQUARES[0];
    // Everything but file h.
    static constexpr uint64_t LEFT = ~SQUARES[7];
};

}  // namespace orrendal
