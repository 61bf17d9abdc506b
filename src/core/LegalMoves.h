// The legal moves of one position in the generator's order: room for as many moves as a position
// can have, filled once by Board::generateLegalMoves and read like a container.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/Board.h"
#include "core/Moves.h"

namespace orrendal {

class LegalMoves {
public:
    // The generator tries some moves on the board and takes them back: the board must be one no
    // other thread is reading meanwhile.
    explicit LegalMoves(Board& board) : count(board.generateLegalMoves(moves, 0)) {}

    const int32_t* begin() const { return moves; }
    const int32_t* end() const { return moves + count; }
    int size() const { return count; }
    bool empty() const { return count == 0; }
    int32_t operator[](int i) const { return moves[i]; }
    bool contains(int32_t move) const { return std::find(begin(), end(), move) != end(); }

private:
    int32_t moves[Moves::MAX_MOVES];
    int count;
};

}  // namespace orrendal
