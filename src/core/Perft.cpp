#include "core/Perft.h"

#include "core/Board.h"

namespace orrendal {

int64_t Perft::count(Board& board, int depth) {
    if (depth > MAX_DEPTH - 1) depth = MAX_DEPTH - 1;
    board.reserveStates(depth + 1);
    return count(board, depth, 0);
}

// At the last ply the legal list's length is the count, so leaves are never made.
int64_t Perft::count(Board& board, int depth, int ply) {
    if (depth <= 0) return 1;
    int32_t* list = lists->moves[ply];
    const int n = board.generateLegalMoves(list, 0);
    if (depth == 1) return n;
    int64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        board.doMove(list[i]);
        nodes += count(board, depth - 1, ply + 1);
        board.undoMove();
    }
    return nodes;
}

std::vector<std::pair<int32_t, int64_t>> Perft::divide(Board& board, int depth) {
    if (depth > MAX_DEPTH - 1) depth = MAX_DEPTH - 1;
    board.reserveStates(depth + 1);
    int32_t root[Moves::MAX_MOVES];
    const int n = board.generateLegalMoves(root, 0);
    std::vector<std::pair<int32_t, int64_t>> counts;
    counts.reserve(n);
    for (int i = 0; i < n; ++i) {
        board.doMove(root[i]);
        counts.emplace_back(root[i], count(board, depth - 1, 1));
        board.undoMove();
    }
    return counts;
}

}  // namespace orrendal
