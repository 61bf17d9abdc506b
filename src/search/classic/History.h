// History heuristic: how often a quiet move between two squares caused a cut-off, weighted by depth.
#pragma once

#include <cstdint>

#include "core/Moves.h"

namespace orrendal {

class History {
public:
    // One entry for each from-to pair.
    static constexpr int SIZE = 4096;
    // Scaling all entries down together keeps them small and lets recent cut-offs outweigh old
    // ones, while the order of all but the smallest stays as it was.
    static constexpr int SCALE_LIMIT = 65536;
    static constexpr int SCALE_SHIFT = 8;

    History() { clear(); }

    int getScore(int move) const { return scores[Moves::getFromTo(move)]; }

    // Adds 1 << depth; once an entry reaches 65536 all entries are divided by 256 together.
    void apply(int move, int depth) {
        const int i = Moves::getFromTo(move);
        scores[i] = static_cast<int32_t>(static_cast<uint32_t>(scores[i]) + (1u << (depth & 31)));
        if (scores[i] >= SCALE_LIMIT) scaleDown();
    }

    void clear() {
        for (int32_t& s : scores) s = 0;
    }

private:
    void scaleDown() {
        for (int32_t& s : scores) s = static_cast<int32_t>(static_cast<uint32_t>(s) >> SCALE_SHIFT);
    }

    int32_t scores[SIZE];
};

}  // namespace orrendal
