/*
 * Walks the tree of moves below a position by making and unmaking moves on the caller's board, and
 * adds up the leaves. Both recursions write their moves into the list of the current ply, so a
 * parent's list survives while its children are counted. Room for the board's states is reserved
 * before the first move is made.
 */
#include "core/Perft.h"

#include "core/Board.h"
#include "core/LegalMoves.h"

namespace orrendal {

int64_t Perft::count(Board& board, int depth, bool full) {
    // A count of depth 63 uses at most the lists of plies 0 to 62.
    if (depth > MAX_DEPTH - 1) depth = MAX_DEPTH - 1;
    board.reserveStates(depth + 1);
    return count(board, depth, 0, full);
}

// At the last ply the number of legal moves is the count, so leaves are never made.
int64_t Perft::countBulk(Board& board, int depth, int ply) {
    if (depth <= 1) return depth == 1 ? board.countLegalMoves() : 1;
    int32_t* list = lists->moves[ply];
    const int n = board.generateLegalMoves(list, 0);
    int64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        board.doMove(list[i]);
        nodes += countBulk(board, depth - 1, ply + 1);
        board.undoMove();
    }
    return nodes;
}

int64_t Perft::countFull(Board& board, int depth, int ply) {
    if (depth <= 0) return 1;
    int32_t* list = lists->moves[ply];
    int n;
    if (board.isChecked()) {
        n = board.generateCheckEvasions(list, 0);
    } else {
        n = board.generateCaptures(list, 0);
        n = board.generateNonCaptures(list, n);
    }
    int64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        // A refused move gets no undoMove, so the loop relies on doMove leaving the board
        // unchanged when it returns false.
        if (!board.doMove(list[i])) continue;
        nodes += countFull(board, depth - 1, ply + 1);
        board.undoMove();
    }
    return nodes;
}

std::vector<std::pair<int32_t, int64_t>> Perft::divide(Board& board, int depth, bool full) {
    if (depth > MAX_DEPTH - 1) depth = MAX_DEPTH - 1;
    board.reserveStates(depth + 1);
    const LegalMoves root(board);
    std::vector<std::pair<int32_t, int64_t>> counts;
    counts.reserve(root.size());
    for (int32_t move : root) {
        board.doMove(move);
        // The move just made is the first ply, so a depth of 3 leaves 2 to count from ply 1.
        counts.emplace_back(move, count(board, depth - 1, 1, full));
        board.undoMove();
    }
    return counts;
}

}  // namespace orrendal
