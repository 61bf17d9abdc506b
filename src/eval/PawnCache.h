// A per-thread cache of the pawn structure's score and passed pawns.
#pragma once

#include <cstdint>
#include <memory>

namespace orrendal {

// An entry is known by the two pawn sets themselves, so that two structures never share one.
// A position without pawns finds the empty entry, whose contents are right for it.
struct PawnEntry {
    uint64_t pawns[2] = {};   // white's and black's pawns
    uint64_t passed[2] = {};  // passed pawns of each side
    // White's pawn terms minus black's, material and squares included, packed (TaperedScore).
    int32_t score = 0;
    // The cover of each king (its square's term, shield, storms and open files) depends only on
    // the pawns and the king's square: kept for the square it was last computed for, signed as
    // score is, and NO_KING until then.
    int32_t cover[2] = {};
    int8_t coverKing[2] = {NO_KING, NO_KING};

    static constexpr int8_t NO_KING = -1;
};
static_assert(sizeof(PawnEntry) == 48);

class PawnCache {
public:
    static constexpr int BITS = 14;
    static constexpr int SIZE = 1 << BITS;

    PawnCache() : entries(new PawnEntry[SIZE]) {}

    // The slot of a structure: the upper bits of two products, where every pawn has a say. Cheaper
    // than a key from the pawns one by one, and the entry checks the pawns anyway.
    PawnEntry& at(uint64_t whitePawns, uint64_t blackPawns) {
        const uint64_t mixed = whitePawns * 0x9E3779B97F4A7C15ULL ^ blackPawns * 0xC2B2AE3D27D4EB4FULL;
        return entries[mixed >> (64 - BITS)];
    }
    static bool holds(const PawnEntry& e, uint64_t whitePawns, uint64_t blackPawns) {
        return e.pawns[0] == whitePawns && e.pawns[1] == blackPawns;
    }
    void clear() {
        for (int i = 0; i < SIZE; ++i) entries[i] = PawnEntry{};
    }

private:
    std::unique_ptr<PawnEntry[]> entries;
};

}  // namespace orrendal
