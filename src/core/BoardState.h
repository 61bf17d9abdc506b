// One ply's record of what a move cannot restore by itself; the records form the game's chain.
#pragma once

#include <cstdint>
#include <string>

#include "core/Moves.h"
#include "core/Squares.h"

namespace orrendal {

class BoardState {
public:
    int side = 0;
    uint64_t key = 0;
    int cr = 0;  // castling rights: 1 white king side, 2 white queen side, 4 black king side, 8 black queen side
    int epSquare = NO_SQUARE;
    int idle = 0;   // plies since the last capture or pawn move
    int ply = 0;
    int score = 0;  // incremental evaluation from the point of view of `side`
    int32_t move = NO_MOVE;  // the last move made from this record
    BoardState* previous = nullptr;
    // Kept when a move is taken back so that the record is reused; owned by the board's chain.
    BoardState* next = nullptr;

    static constexpr int WHITE_KING_SIDE = 1;
    static constexpr int WHITE_QUEEN_SIDE = 2;
    static constexpr int BLACK_KING_SIDE = 4;
    static constexpr int BLACK_QUEEN_SIDE = 8;

    BoardState() = default;
    BoardState(const BoardState&) = delete;
    BoardState& operator=(const BoardState&) = delete;

    // The record of the following ply; created only the first time this depth is reached.
    BoardState* getNext() { return next != nullptr ? next : createNext(); }

    // Copies this record and its predecessors back to the newest one with idle 0 (or the first);
    // returns the copy of this record. The copies are linked only among themselves.
    BoardState* getCopyOfStates() const;

    // Frees the whole chain this record belongs to, from its first record to its last.
    static void deleteChain(BoardState* anyRecord);

    std::string toString() const;

private:
    BoardState* createNext();
};

}  // namespace orrendal
