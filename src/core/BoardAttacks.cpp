/*
 * Finds the men of one code that attack a square by looking outwards from that square: a man
 * attacks it when the same kind of move from the square reaches the man.
 */
#include "core/Board.h"

namespace orrendal {

uint64_t Board::getAttackers(int sq, int code) const {
    switch (code) {
    // Pawn captures are one-way, so the reverse lookup takes the other colour's table.
    case Pieces::WHITE_PAWN: return Bitboards::BLACK_PAWN_CAPS[sq] & whitePawns;
    case Pieces::BLACK_PAWN: return Bitboards::WHITE_PAWN_CAPS[sq] & blackPawns;
    case Pieces::WHITE_KNIGHT: return Bitboards::KNIGHT_MOVES[sq] & whiteKnights;
    case Pieces::BLACK_KNIGHT: return Bitboards::KNIGHT_MOVES[sq] & blackKnights;
    case Pieces::WHITE_KING:
        // A missing king gives an empty set instead of indexing BIT with NO_SQUARE.
        return whiteKingSq == NO_SQUARE ? 0 : Bitboards::KING_MOVES[sq] & Bitboards::BIT[whiteKingSq];
    case Pieces::BLACK_KING:
        return blackKingSq == NO_SQUARE ? 0 : Bitboards::KING_MOVES[sq] & Bitboards::BIT[blackKingSq];
    case Pieces::WHITE_BISHOP: return bishopAttacks(sq) & whiteBishops;
    case Pieces::BLACK_BISHOP: return bishopAttacks(sq) & blackBishops;
    case Pieces::WHITE_ROOK: return rookAttacks(sq) & whiteRooks;
    case Pieces::BLACK_ROOK: return rookAttacks(sq) & blackRooks;
    case Pieces::WHITE_QUEEN: return queenAttacks(sq) & whiteQueens;
    case Pieces::BLACK_QUEEN: return queenAttacks(sq) & blackQueens;
    default: return 0;
    }
}

}  // namespace orrendal
