// A per-thread cache of the pawn structure's score and passed pawns.
#pragma once

#include <cstdint>
#include <memory>

namespace orrendal {

// 32 bytes, so that the cache of 16384 entries takes half a megabyte. A position without pawns
// has the key 0 and finds the empty entry, whose contents are right for it.
struct PawnEntry {
    uint64_t key = 0;
    // White's pawn terms minus black's, material and squares included, packed (TaperedScore).
    int32_t score = 0;
    uint64_t passed[2] = {};  // passed pawns of each side
};
static_assert(sizeof(PawnEntry) == 32);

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
