#include "search/PrimaryVariation.h"

#include "core/Board.h"
#include "core/Moves.h"
#include "search/Table.h"

namespace orrendal {

namespace {

// Plays a move that need not fit the position (a stale line or a key collision) only when it
// does: the make operation alone would not notice a word meant for another position, nor a
// move that ignores a check.
bool playable(int move, Board& board) {
    if (!Moves::isValid(move, board)) return false;
    if (board.isChecked() && !Moves::isLegalBeingChecked(move, board)) return false;
    return board.doMove(move);
}

}  // namespace

PrimaryVariation& PrimaryVariation::extend(Board& board, Table::Port& table) {
    const int rootPly = board.state->ply;
    uint64_t keys[MAX_PLY];
    int i = 0;
    bool walk = true;
    while (i < pvlen[0]) {
        keys[i] = board.state->key;
        if (!playable(pv[i], board)) break;
        if (++i == MAX_PLY) {
            walk = false;
            break;
        }
    }
    if (walk) {
        for (int m = table.lookupMove(board.state->key); m != NO_MOVE; m = table.lookupMove(board.state->key)) {
            const uint64_t key = board.state->key;
            keys[i] = key;
            if (!playable(m, board)) break;
            pv[i] = m;
            pvlen[0] = i + 1;
            int seen = 0;
            for (int j = 0; j < i; ++j)
                if (keys[j] == key) ++seen;
            // A third visit of a position means the line runs round a repetition.
            if (seen >= 2 || i + 1 == MAX_PLY) break;
            ++i;
        }
    }
    while (board.state->ply > rootPly) board.undoMove();
    return *this;
}

}  // namespace orrendal
