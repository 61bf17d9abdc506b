#include "core/Moves.h"

#include "core/Board.h"
#include "core/Castling.h"
#include "core/Sides.h"

namespace orrendal {

namespace {

// A castling word the table knows, whose right is held and whose path is empty.
bool castlingWordFits(int32_t move, const Board& b) {
    const CastlingRule& r = Castling::of(move);
    return r.move == move && Castling::isOpen(r, b.state->cr, b.pieces);
}

struct Checkers {
    int king, c1, kind1, c2, kind2;
};

// The king of side S, its first two checkers and the lines they check along (0 for a knight's or
// a pawn's check).
template <int S>
Checkers checkersOf(const Board& b) {
    using O = Own<S>;
    Checkers c{};
    c.king = O::kingSq(b);
    uint64_t bb = O::checkersOf(b, c.king);
    c.c1 = c.c2 = NO_SQUARE;
    if (bb) {
        c.c1 = popFirst(bb);
        c.kind1 = Pieces::isSlider(b.piece[c.c1]) ? Squares::DIR_4[(c.king << 6) | c.c1] : 0;
    }
    if (bb) {
        c.c2 = Bitboards::first(bb);
        c.kind2 = Pieces::isSlider(b.piece[c.c2]) ? Squares::DIR_4[(c.king << 6) | c.c2] : 0;
    }
    return c;
}

template <int S>
bool legalBeingChecked(int32_t move, const Board& board) {
    // A castling word is judged as the king's step; the make operation refuses it while in check.
    using O = Own<S>;
    const Checkers c = checkersOf<S>(board);
    const int to = Moves::getTo(move);
    if ((Moves::getPiece(move) & 7) == Pieces::KING) {
        const int kind = Squares::DIR_4[(c.king << 6) | to];
        if (kind == c.kind1 && c.kind1 != 0 && to != c.c1) return false;
        if (kind == c.kind2 && c.kind2 != 0 && to != c.c2) return false;
        return !O::attackedByEnemy(board, to);
    }
    if (c.c2 != NO_SQUARE || c.c1 == NO_SQUARE) return c.c1 == NO_SQUARE;
    if (to == c.c1 || (Squares::BETWEEN[(c.king << 6) | c.c1] & Bitboards::BIT[to])) return true;
    if (Moves::isEnPassant(move)) return to - O::UP == c.c1;
    return false;
}

template <int S>
bool legalNotBeingChecked(int32_t move, const Board& board) {
    using O = Own<S>;
    const int to = Moves::getTo(move);
    const int from = Moves::getFrom(move);
    if ((Moves::getPiece(move) & 7) == Pieces::KING) return !O::attackedByEnemy(board, to);
    if (!O::pinned(board, from)) return true;
    return Squares::DIR_4[(from << 6) | to] == Squares::DIR_4[(O::kingSq(board) << 6) | from];
}

}  // namespace

bool Moves::isValid(int32_t move, const Board& board) {
    // Beyond the position tests, refuse what no generator writes and the make operation cannot
    // take: stray high bits, no man, a king taken, a promotion that is not a pawn's step onto its
    // last rank (or such a step without one), an en-passant word that takes anything but a pawn,
    // a capture of a man that is not there.
    if (move <= 0 || (move >> 26) != 0) return false;
    const int code = getPiece(move);
    const int captured = getCaptured(move);
    if (code == Pieces::EMPTY || (captured & 7) == Pieces::KING) return false;
    const int side = code >> 3;
    const bool pawnOntoLastRank = Pieces::isPawn(code) && (getTo(move) >> 3) == (side == WHITE ? 7 : 0);
    const int promotion = getPromotion(move);
    if (promotion == Pieces::EMPTY) {
        if (pawnOntoLastRank) return false;
    } else {
        const int type = promotion & 7;
        if (!pawnOntoLastRank || (promotion >> 3) != side ||
            !(type == Pieces::KNIGHT || type == Pieces::BISHOP || type == Pieces::ROOK || type == Pieces::QUEEN))
            return false;
    }
    if (isEnPassant(move) && captured != Pieces::color(side ^ 1, Pieces::PAWN)) return false;
    // Only the en-passant flag lets a capture land on an empty square.
    if (!isEnPassant(move) && board.piece[getTo(move)] != captured) return false;
    return isValidWord(move, board);
}

bool Moves::isValidWord(int32_t move, const Board& board) {
    const int to = getTo(move);
    const int from = getFrom(move);
    const int code = getPiece(move);
    const int captured = getCaptured(move);
    const int side = board.state->side;
    const int ep = board.state->epSquare;

    if (board.piece[from] != code) return false;
    if (board.piece[to] != captured) {
        const int d = to - from;
        const bool diagonalPawnStep = code == Pieces::WHITE_PAWN   ? d == 7 || d == 9
                                      : code == Pieces::BLACK_PAWN ? d == -7 || d == -9
                                                                   : false;
        if (to != ep || !diagonalPawnStep) return false;
    }
    if ((code >> 3) != side) return false;
    if (isCastle(move)) return !isEnPassant(move) && castlingWordFits(move, board);
    if (Pieces::isPawn(code)) {
        if (isEnPassant(move)) return to == ep;
        if (captured == Pieces::EMPTY && (to - from == 16 || from - to == 16))
            return board.piece[(from + to) >> 1] == Pieces::EMPTY;
        return true;
    }
    if (isEnPassant(move)) return false;
    if (Pieces::isSlider(code)) return (Squares::BETWEEN[(from << 6) | to] & board.pieces) == 0;
    return true;
}

bool Moves::isLegalBeingChecked(int32_t move, const Board& board) {
    return board.state->side == WHITE ? legalBeingChecked<WHITE>(move, board) : legalBeingChecked<BLACK>(move, board);
}

bool Moves::isLegalNotBeingChecked(int32_t move, const Board& board) {
    return board.state->side == WHITE ? legalNotBeingChecked<WHITE>(move, board)
                                      : legalNotBeingChecked<BLACK>(move, board);
}

}  // namespace orrendal
