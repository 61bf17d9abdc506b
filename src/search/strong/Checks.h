// Whether a move gives check, told before it is made, so that pruning can spare the checks.
#pragma once

#include <cstdint>

#include "core/Bitboards.h"
#include "core/Board.h"
#include "core/Moves.h"
#include "core/Pieces.h"
#include "core/Squares.h"

namespace orrendal::strong {

// Direct checks by the man that moves and checks uncovered by the square it leaves. Castling, en
// passant and promotions, rare and awkward to follow, count as checks: a check too many only
// spares a move from pruning.
inline bool givesCheck(const Board& b, int32_t move) {
    if ((move & (MOVE_CASTLE | MOVE_EN_PASSANT)) != 0 || Moves::isPromotion(move)) return true;
    const int from = Moves::getFrom(move);
    const int to = Moves::getTo(move);
    const int code = Moves::getPiece(move);
    const int side = Pieces::getColor(code);
    const int king = side == WHITE ? b.blackKingSq : b.whiteKingSq;
    const uint64_t kingBit = Bitboards::BIT[king];
    switch (code & 7) {
    case Pieces::PAWN:
        if ((side == WHITE ? Bitboards::WHITE_PAWN_CAPS[to] : Bitboards::BLACK_PAWN_CAPS[to]) & kingBit) return true;
        break;
    case Pieces::KNIGHT:
        if (Bitboards::KNIGHT_MOVES[to] & kingBit) return true;
        break;
    case Pieces::BISHOP:
        if (b.bishopAttacks(to) & kingBit) return true;
        break;
    case Pieces::ROOK:
        if (b.rookAttacks(to) & kingBit) return true;
        break;
    case Pieces::QUEEN:
        if (b.queenAttacks(to) & kingBit) return true;
        break;
    default:
        break;
    }
    // Uncovered: the square left is the first on a line from the king, an own slider stands
    // behind it on that line, and the move leaves the line.
    const int line = Squares::DIR_8[(king << 6) | from];
    if (line == 0 || Squares::DIR_8[(king << 6) | to] == line) return false;
    if ((b.queenAttacks(king) & Bitboards::BIT[from]) == 0) return false;
    const uint64_t own = side == WHITE ? b.whitePieces : b.blackPieces();
    return (b.getXRayers(from, king) & own) != 0;
}

}  // namespace orrendal::strong
