// A per-thread cache of the pawn structure's score and the pawn sets the rest of the evaluation reads.
#pragma once

#include <cstdint>
#include <memory>

namespace orrendal {

struct PawnEntry {
    uint64_t key = 0;
    // White's pawn terms minus black's, material and squares included, packed (TaperedScore).
    int32_t score = 0;
    // Whether the entry was ever filled: the key of a position without pawns is 0.
    bool used = false;
    uint8_t halfOpenFiles[2] = {};  // files without a pawn of the side, bit f for file f
    uint64_t passed[2] = {};        // passed pawns of each side
    uint64_t attacks[2] = {};       // squares each side's pawns attack
    uint64_t attackSpan[2] = {};    // squares each side's pawns attack now or could after advancing
};

class PawnCache {
public:
    static constexpr int SIZE = 1 << 14;

    PawnCache() : entries(new PawnEntry[SIZE]) {}

    PawnEntry& at(uint64_t key) { return entries[key & (SIZE - 1)]; }
    void clear() {
        for (int i = 0; i < SIZE; ++i) entries[i] = PawnEntry{};
    }

private:
    std::unique_ptr<PawnEntry[]> entries;
};

}  // namespace orrendal
