// Leaf counts of the move tree: the regression check of generation and of make and unmake.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/Moves.h"

namespace orrendal {

class Board;

class Perft {
public:
    static constexpr int MAX_DEPTH = 64;

    // The move lists of every ply are made here once, so that a count never allocates.
    Perft() : lists(std::make_unique<Lists>()) {}

    // Leaves depth plies below the board's position (depth 0 counts the position itself, depth
    // above MAX_DEPTH - 1 counts as MAX_DEPTH - 1); the board ends as it began. The bulk form
    // counts the last ply without making it; the full form makes every leaf from the pseudo-legal
    // lists, so that the make operation's refusals alone decide what counts.
    int64_t count(Board& board, int depth, bool full = false);
    // The count below each legal move, in generation order.
    std::vector<std::pair<int32_t, int64_t>> divide(Board& board, int depth, bool full = false);

private:
    struct Lists {
        int32_t moves[MAX_DEPTH][Moves::MAX_MOVES];
    };
    int64_t countBulk(Board& board, int depth, int ply);
    int64_t countFull(Board& board, int depth, int ply);
    int64_t count(Board& board, int depth, int ply, bool full) {
        return full ? countFull(board, depth, ply) : countBulk(board, depth, ply);
    }

    std::unique_ptr<Lists> lists;
};

}  // namespace orrendal
