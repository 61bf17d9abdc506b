// The searcher's one move list for all plies of the current path, with an ordering score per move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orrendal {

struct MoveStack {
    static constexpr int INITIAL_SIZE = 8192;
    // Room one generator call may need for a single position, whatever it holds.
    static constexpr int NODE_ROOM = 512;

    MoveStack() : moves(INITIAL_SIZE), scores(INITIAL_SIZE) {}

    // Grows the arrays (keeping their contents) only when a node could write past them; ordinary
    // games never get there, so they never allocate.
    void reserveNode(int start) {
        if (start + NODE_ROOM > static_cast<int>(moves.size())) grow(start + NODE_ROOM);
    }

    void grow(int needed) {
        std::size_t n = moves.size();
        while (n < static_cast<std::size_t>(needed)) n *= 2;
        moves.resize(n);
        scores.resize(n);
    }

    // Index of the highest score in [from, end), the first of equal ones: the highest score
    // first, in a loop without a dependence on the index, which the compiler turns into vector
    // maxima; then the first place that holds it.
    int bestIndex(int from, int end) const {
        const int32_t* s = scores.data();
        int32_t best = s[from];
        for (int i = from + 1; i < end; ++i) best = s[i] > best ? s[i] : best;
        int index = from;
        while (s[index] != best) ++index;
        return index;
    }

    // Exchanges two entries, each move with its score.
    void swapEntries(int a, int b) {
        int32_t* m = moves.data();
        int32_t* s = scores.data();
        const int32_t move = m[a];
        m[a] = m[b];
        m[b] = move;
        const int32_t score = s[a];
        s[a] = s[b];
        s[b] = score;
    }

    std::vector<int32_t> moves;
    std::vector<int32_t> scores;
    int midx = 0;
};

}  // namespace orrendal
