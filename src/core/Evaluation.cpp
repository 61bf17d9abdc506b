/*
 * Recomputes the white-minus-black sum from scratch by walking all 64 squares and reading each
 * man's value from MAN_VALUE.
 */
#include "core/Evaluation.h"

#include "core/Board.h"

namespace orrendal {

int Evaluation::whiteScore(const Board& board) {
    int score = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const int code = board.piece[sq];
        if (code == Pieces::EMPTY) continue;
        score += Pieces::getColor(code) == WHITE ? MAN_VALUE[code][sq] : -MAN_VALUE[code][sq];
    }
    return score;
}

}  // namespace orrendal
