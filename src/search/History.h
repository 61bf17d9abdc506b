// History heuristic: how often a quiet move between two squares caused a cut-off, weighted by depth.
#pragma once

#include <cstdint>

namespace orrendal {

class History {
public:
    static constexpr int SIZE = 4096;
    static constexpr int SCALE_LIMIT = 65536;

    History() { clear(); }

    int getScore(int move) const { return scores[move & 0xFFF]; }

    // Adds 1 << depth; once an entry reaches 65536 all entries are divided by 256 together.
    void apply(int move, int depth) {
        const int i = move & 0xFFF;
        scores[i] = static_cast<int32_t>(static_cast<uint32_t>(scores[i]) + (1u << (depth & 31)));
        if (scores[i] >= SCALE_LIMIT) scaleDown();
    }

    void clear() {
        for (int32_t& s : scores) s = 0;
    }

private:
    void scaleDown() {
        for (int32_t& s : scores) s = static_cast<int32_t>(static_cast<uint32_t>(s) >> 8);
    }

    int32_t scores[SIZE];
};

}  // namespace orrendal
