// Attack tables for every man, the rotated bit layouts of the sliding-piece lookups, bit scans.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace orrendal {

class Bitboards {
public:
    // Square to bit in the rotated layouts, and back. In the 90 layout every file occupies eight
    // consecutive bits (file h first); in the 45 layout every h1-a8 line, in the 315 layout every
    // a1-h8 line, each line from its lowest file up.
    static const std::array<int8_t, 64> TO_ROT_90;
    static const std::array<int8_t, 64> TO_ROT_45;
    static const std::array<int8_t, 64> TO_ROT_315;
    static const std::array<int8_t, 64> FROM_ROT_90;
    static const std::array<int8_t, 64> FROM_ROT_45;
    static const std::array<int8_t, 64> FROM_ROT_315;

    // Right shifts that bring the six inner squares of a square's line to bits 0..5. The two
    // one-square diagonals (a8 in the 315 layout, h8 in the 45 layout) would need a shift by 64;
    // they hold 0 instead, which is harmless because their slide entries are empty.
    static const std::array<int8_t, 64> FILE_SHIFT;
    static const std::array<int8_t, 64> DIA_DOWN_SHIFT;
    static const std::array<int8_t, 64> DIA_UP_SHIFT;

    // One bit per square in each of the four layouts.
    static const std::array<uint64_t, 64> BIT;
    static const std::array<uint64_t, 64> BIT_90;
    static const std::array<uint64_t, 64> BIT_45;
    static const std::array<uint64_t, 64> BIT_315;

    // Squares a slider attacks along one line, first blocker included, indexed by
    // square * 64 + the six inner occupancy bits of the line.
    static const std::array<uint64_t, 4096> RANK_SLIDES;
    static const std::array<uint64_t, 4096> FILE_SLIDES;
    static const std::array<uint64_t, 4096> DIA_UP_SLIDES;    // a1-h8 lines
    static const std::array<uint64_t, 4096> DIA_DOWN_SLIDES;  // h1-a8 lines

    static const std::array<uint64_t, 64> KING_MOVES;
    static const std::array<uint64_t, 64> KNIGHT_MOVES;
    // A black pawn on s attacks the squares from which white pawns attack s, so each table also
    // finds the other colour's pawns that attack a square.
    static const std::array<uint64_t, 64> WHITE_PAWN_CAPS;
    static const std::array<uint64_t, 64> BLACK_PAWN_CAPS;

    // De Bruijn bit-scan tables for the low and high 32-bit halves.
    static const std::array<int8_t, 32> LSB_LOWER_INDEX;
    static const std::array<int8_t, 32> LSB_UPPER_INDEX;

    // Index of the lowest set bit; never called with an empty set. The hardware scan gives the same
    // result as the de Bruijn tables of firstByTable.
    static int first(uint64_t bb) { return std::countr_zero(bb); }
    static int firstByTable(uint64_t bb);

    static int countFew(uint64_t bb) { return std::popcount(bb); }

    // The squares a slider at `position` (0..7) attacks on a line of eight with `occupancy`.
    static constexpr int computeSlides(int occupancy, int position) {
        int attacks = 0;
        for (int i = position + 1; i < 8; ++i) {
            attacks |= 1 << i;
            if (occupancy & (1 << i)) break;
        }
        for (int i = position - 1; i >= 0; --i) {
            attacks |= 1 << i;
            if (occupancy & (1 << i)) break;
        }
        return attacks;
    }
};

}  // namespace orrendal
