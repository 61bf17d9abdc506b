/*
 * Plays moves and takes them back, keeping the piece array, bitboards, occupancy, man counters and
 * king squares in step. Each ply has its own state record: going forward derives the next record's
 * key and score from the last one's, and going back steps to the previous record and reverses the
 * board from the move stored there. Bitboards and occupancy change by XOR, so the same toggles
 * serve both directions. A move found to expose its own king leaves the board as it was and
 * returns false. Moves must be undone in reverse order, null moves through their own pair.
 */
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Board.h"
#include "core/Castling.h"
#include "core/Evaluation.h"
#include "core/Moves.h"
#include "core/ZobristKeys.h"

namespace orrendal {

namespace {

// The castling rule whose rook starts on this corner; -1 elsewhere.
constexpr auto CORNER_RULE = [] {
    std::array<int8_t, 64> t{};
    t.fill(-1);
    for (int i = 0; i < 4; ++i) t[Castling::RULES[i].rookFrom] = int8_t(i);
    return t;
}();

// A rook leaving or lost on its corner costs the right that rook stands for, and its term in the
// score, when the right was still held.
inline void loseCornerRight(int sq, int& cr, int& score, int sign) {
    const int i = CORNER_RULE[sq];
    if (i < 0) return;
    const CastlingRule& r = Castling::RULES[i];
    // Clearing the bit makes the charge fall once: another rook that later leaves this corner, or
    // is lost on it, finds the right gone and changes nothing. `score` is already seen from the
    // mover's opponent, so sign 1 serves the mover's own rook and -1 a captured one.
    if (cr & r.right) {
        cr &= ~r.right;
        score += sign * r.rookPenalty;
    }
}


// The bitboard of each piece code; kings and the unused codes have none.
constexpr uint64_t Board::* const BITBOARD[16] = {
    nullptr,          &Board::whitePawns,   &Board::whiteKnights, nullptr, nullptr, &Board::whiteBishops,
    &Board::whiteRooks, &Board::whiteQueens, nullptr,              &Board::blackPawns, &Board::blackKnights,
    nullptr,          nullptr,              &Board::blackBishops, &Board::blackRooks, &Board::blackQueens};

// Only codes with an entry may come here. For a king the member pointer is null and using it is
// undefined behaviour, so doMove and undoMove give kings a case of their own.
inline uint64_t& bitboard(Board& b, int code) { return b.*BITBOARD[code]; }

// A captured man leaves (or, taken back, returns to) its bitboard and its colour's occupancy.
inline void toggleCaptured(Board& b, int code, int sq) {
    const uint64_t bit = Bitboards::BIT[sq];
    bitboard(b, code) ^= bit;
    // The total occupancy is left alone, because the capturing man stands on this square and it is
    // occupied before and after. A black man needs no further step, as only white's set is stored
    // apart.
    if (code < 8) b.whitePieces ^= bit;
}

inline int& counterOf(Board& b, int code) {
    if (code < 8) return Pieces::isPawn(code) ? b.noWhitePawns : b.noWhiteNonPawns;
    return Pieces::isPawn(code) ? b.noBlackPawns : b.noBlackNonPawns;
}

// A second call with the same arguments restores everything; doEnPassant uses that to refuse a
// move and undoMove to take it back. The piece array and the counters are left to the caller.
inline void enPassantToggles(Board& b, int from, int to, int victim, int code, int captured) {
    const uint64_t fromTo = Bitboards::BIT[from] | Bitboards::BIT[to];
    bitboard(b, captured) ^= Bitboards::BIT[victim];
    bitboard(b, code) ^= fromTo;
    if (code < 8)
        b.whitePieces ^= fromTo;
    else
        b.whitePieces ^= Bitboards::BIT[victim];
    b.toggleOccupancy(from);
    b.toggleOccupancy(to);
    b.toggleOccupancy(victim);
}

// Both directions: the destination squares are empty before castling and the origins after it.
inline void castlingToggles(Board& b, const CastlingRule& c) {
    // The swaps must precede the king square line, which reads from piece[c.kingTo] whether the
    // king has just castled or just come back.
    std::swap(b.piece[c.kingFrom], b.piece[c.kingTo]);
    std::swap(b.piece[c.rookFrom], b.piece[c.rookTo]);
    (c.side == WHITE ? b.whiteKingSq : b.blackKingSq) = b.piece[c.kingTo] == c.king ? c.kingTo : c.kingFrom;
    const uint64_t rookBits = Bitboards::BIT[c.rookFrom] | Bitboards::BIT[c.rookTo];
    bitboard(b, c.rook) ^= rookBits;
    if (c.side == WHITE) b.whitePieces ^= rookBits | Bitboards::BIT[c.kingFrom] | Bitboards::BIT[c.kingTo];
    b.toggleOccupancy(c.kingFrom);
    b.toggleOccupancy(c.kingTo);
    b.toggleOccupancy(c.rookFrom);
    b.toggleOccupancy(c.rookTo);
}

bool doEnPassant(Board& b, int32_t move) {
    const int to = Moves::getTo(move);
    const int from = Moves::getFrom(move);
    const int code = Moves::getPiece(move);
    const int captured = Moves::getCaptured(move);
    const int mover = code >> 3;
    // The captured pawn stands one rank behind the target as the mover sees it: white going to 44
    // takes the pawn on 36, black going to 20 the one on 28.
    const int victim = mover == WHITE ? to - 8 : to + 8;

    enPassantToggles(b, from, to, victim, code, captured);
    // Two men leave their squares at once, so either `from` or `victim` may open a line onto the
    // king. The test follows the toggles to see the lines as they run after the capture, and
    // precedes every other change, so a refusal only has to toggle back.
    if (mover == WHITE ? b.isPinnedToWhiteKing(from) || b.isPinnedToWhiteKing(victim)
                       : b.isPinnedToBlackKing(from) || b.isPinnedToBlackKing(victim)) {
        enPassantToggles(b, from, to, victim, code, captured);
        return false;
    }

    BoardState* const old = b.state;
    old->move = move;
    BoardState* const next = old->getNext();
    b.state = next;
    next->cr = old->cr;
    next->epSquare = NO_SQUARE;
    next->idle = 0;
    b.piece[from] = Pieces::EMPTY;
    b.piece[victim] = Pieces::EMPTY;
    b.piece[to] = int8_t(code);
    --counterOf(b, captured);
    next->key = old->key ^ ZobristKeys::SIDE ^ ZobristKeys::epKey(old->epSquare) ^ ZobristKeys::PIECE[code][from] ^
                ZobristKeys::PIECE[code][to] ^ ZobristKeys::PIECE[captured][victim];
    // The score is kept from the view of the side to move, so it changes sign each ply and the
    // mover's gains are subtracted. From 30, with square values 5 and 12 and a captured man worth
    // 100, it becomes -30 + 5 - 12 - 100 = -137.
    next->score = -old->score + Evaluation::SQUARE_VALUE[code][from] - Evaluation::SQUARE_VALUE[code][to] -
                  Evaluation::MAN_VALUE[captured][victim];
    return true;
}

bool doCastling(Board& b, int32_t move) {
    if (b.isChecked()) return false;
    const CastlingRule& c = Castling::of(move);
    const auto attacked = [&b, &c](int sq) {
        return c.side == WHITE ? b.isAttackedByBlack(sq) : b.isAttackedByWhite(sq);
    };
    // rookTo is the square the king crosses. The castling right and the empty squares between king
    // and rook are not tested here, so the caller must have made sure of them.
    if (attacked(c.rookTo) || attacked(c.kingTo)) return false;

    BoardState* const old = b.state;
    old->move = move;
    BoardState* const next = old->getNext();
    b.state = next;
    castlingToggles(b, c);
    const int cr = old->cr & ~Castling::SIDE_RIGHTS[c.side];
    next->cr = cr;
    next->idle = old->idle + 1;
    next->epSquare = NO_SQUARE;
    next->key = old->key ^ ZobristKeys::CASTLING_RIGHTS[old->cr] ^ ZobristKeys::epKey(old->epSquare) ^
                ZobristKeys::CASTLING_MOVES[Castling::indexOf(move)] ^ ZobristKeys::CASTLING_RIGHTS[cr];
    next->score = -old->score - c.bonus;
    return true;
}

}  // namespace

bool Board::doMove(int32_t move) {
    if (move & (MOVE_CASTLE | MOVE_EN_PASSANT))
        return (move & MOVE_CASTLE) ? doCastling(*this, move) : doEnPassant(*this, move);

    const int to = Moves::getTo(move);
    const int from = Moves::getFrom(move);
    const int code = Moves::getPiece(move);
    const int captured = Moves::getCaptured(move);
    const int promotion = Moves::getPromotion(move);
    const int mover = code >> 3;

    BoardState* const old = state;
    // The move is stored and the state advanced before any test, because undoMove finds its move
    // in the previous record and the refusals below rely on it.
    old->move = move;
    BoardState* const next = old->getNext();
    state = next;
    next->epSquare = NO_SQUARE;

    uint64_t key = old->key ^ ZobristKeys::SIDE ^ ZobristKeys::epKey(old->epSquare);
    int cr = old->cr;
    int score = -old->score;

    piece[from] = Pieces::EMPTY;
    piece[to] = int8_t(code);

    if (captured == Pieces::EMPTY) {
        next->idle = old->idle + 1;
        toggleOccupancy(from);
        toggleOccupancy(to);
    } else {
        next->idle = 0;
        toggleOccupancy(from);
        toggleCaptured(*this, captured, to);
        --counterOf(*this, captured);
        key ^= ZobristKeys::PIECE[captured][to];
        score -= Evaluation::MAN_VALUE[captured][to];
        // When a rook takes a rook from corner to corner, the victim's right goes here and the
        // mover's own in the default case below; the key takes in both at the end.
        if ((captured & 7) == Pieces::ROOK) loseCornerRight(to, cr, score, -1);
    }

    const uint64_t fromTo = Bitboards::BIT[from] | Bitboards::BIT[to];
    if (mover == WHITE) whitePieces ^= fromTo;
    // The man has left `from`: a move that opens a line onto its own king is refused.
    const auto exposesKing = [this, mover, from] {
        return mover == WHITE ? isPinnedToWhiteKing(from) : isPinnedToBlackKing(from);
    };
    switch (code & 7) {
    case Pieces::KING:
        (mover == WHITE ? whiteKingSq : blackKingSq) = to;
        // The king has already left `from` in the occupancy, so it cannot shield `to` from a
        // slider behind it.
        if (mover == WHITE ? isAttackedByBlack(to) : isAttackedByWhite(to)) {
            undoMove();
            return false;
        }
        key ^= ZobristKeys::PIECE[code][from] ^ ZobristKeys::PIECE[code][to];
        // Both rights go together and the penalty is charged once, whether one or both were still
        // held.
        if (from == Castling::rule(mover, Castling::KING_SIDE).kingFrom && (cr & Castling::SIDE_RIGHTS[mover])) {
            cr &= ~Castling::SIDE_RIGHTS[mover];
            score += Evaluation::KING_MOVE_PENALTY;
        }
        break;
    case Pieces::PAWN:
        next->idle = 0;
        if (promotion != Pieces::EMPTY) {
            bitboard(*this, code) ^= Bitboards::BIT[from];
            bitboard(*this, promotion) ^= Bitboards::BIT[to];
            piece[to] = int8_t(promotion);
            if (mover == WHITE) {
                --noWhitePawns;
                ++noWhiteNonPawns;
            } else {
                --noBlackPawns;
                ++noBlackNonPawns;
            }
            if (exposesKing()) {
                undoMove();
                return false;
            }
            key ^= ZobristKeys::PIECE[code][from] ^ ZobristKeys::PIECE[promotion][to];
            // Besides the square values, the mover gains the new man's material less a pawn's; the
            // white pawn's entry serves both colours.
            score += Evaluation::SQUARE_VALUE[code][from] - Evaluation::SQUARE_VALUE[promotion][to] -
                     (Evaluation::MATERIAL[promotion] - Evaluation::MATERIAL[Pieces::WHITE_PAWN]);
            break;
        }
        [[fallthrough]];
    default:
        // Toggled before the test because undoMove reverses this too; testing first would leave
        // the bitboard wrong after a refusal.
        bitboard(*this, code) ^= fromTo;
        if (exposesKing()) {
            undoMove();
            return false;
        }
        key ^= ZobristKeys::PIECE[code][from] ^ ZobristKeys::PIECE[code][to];
        score += Evaluation::SQUARE_VALUE[code][from] - Evaluation::SQUARE_VALUE[code][to];
        if ((code & 7) == Pieces::ROOK) {
            loseCornerRight(from, cr, score, 1);
        } else if ((code & 7) == Pieces::PAWN && (to - from == 16 || from - to == 16)) {
            // The square passed over: from 12 to 28 gives (12 + 28) >> 1 = 20. It is set after
            // every double step, whether or not an enemy pawn can take there.
            const int ep = (from + to) >> 1;
            next->epSquare = ep;
            key ^= ZobristKeys::EP_SQUARE[ep];
        }
        break;
    }

    if (cr != old->cr) key ^= ZobristKeys::CASTLING_RIGHTS[old->cr] ^ ZobristKeys::CASTLING_RIGHTS[cr];
    next->score = score;
    next->cr = cr;
    next->key = key;
    return true;
}

void Board::undoMove() {
    // Stepping back brings back the key, score, rights, idle count and en passant square without
    // computing them. The record left behind is not freed.
    state = state->previous;
    const int32_t move = state->move;
    if (move & MOVE_CASTLE) {
        castlingToggles(*this, Castling::of(move));
        return;
    }
    const int to = Moves::getTo(move);
    const int from = Moves::getFrom(move);
    const int code = Moves::getPiece(move);
    const int captured = Moves::getCaptured(move);
    const int mover = code >> 3;
    if (move & MOVE_EN_PASSANT) {
        const int victim = mover == WHITE ? to - 8 : to + 8;
        enPassantToggles(*this, from, to, victim, code, captured);
        piece[from] = int8_t(code);
        piece[to] = Pieces::EMPTY;
        piece[victim] = int8_t(captured);
        ++counterOf(*this, captured);
        return;
    }
    const int promotion = Moves::getPromotion(move);
    // `code` is the man that moved, a pawn even after a promotion, so this also turns the new man
    // back. After a quiet move `captured` is EMPTY and clears `to`.
    piece[from] = int8_t(code);
    piece[to] = int8_t(captured);
    const uint64_t fromTo = Bitboards::BIT[from] | Bitboards::BIT[to];
    switch (code & 7) {
    case Pieces::KING:
        (mover == WHITE ? whiteKingSq : blackKingSq) = from;
        break;
    case Pieces::PAWN:
        if (promotion != Pieces::EMPTY) {
            bitboard(*this, code) ^= Bitboards::BIT[from];
            bitboard(*this, promotion) ^= Bitboards::BIT[to];
            if (mover == WHITE) {
                ++noWhitePawns;
                --noWhiteNonPawns;
            } else {
                ++noBlackPawns;
                --noBlackNonPawns;
            }
            break;
        }
        [[fallthrough]];
    default:
        bitboard(*this, code) ^= fromTo;
        break;
    }
    if (mover == WHITE) whitePieces ^= fromTo;
    toggleOccupancy(from);
    if (captured == Pieces::EMPTY) {
        toggleOccupancy(to);
    } else {
        toggleCaptured(*this, captured, to);
        ++counterOf(*this, captured);
    }
}

// Passes the turn without touching the men. No move is stored in the old record, so undoMove must
// not be used to take this back: it would reverse whatever move that record still holds.
int Board::doNullMove() {
    BoardState* const old = state;
    BoardState* const next = old->getNext();
    next->cr = old->cr;
    next->epSquare = NO_SQUARE;
    next->idle = old->idle + 1;
    next->key = nullKey();
    next->score = -old->score;
    state = next;
    return next->score;
}

void Board::undoNullMove() { state = state->previous; }

std::string Board::getMoveString() {
    std::vector<int32_t> moves;
    // Rewinds to the first record, so that the text is built from the starting position. No null
    // move may lie in the chain.
    while (state->previous != nullptr) {
        undoMove();
        moves.push_back(state->move);
    }
    std::vector<int32_t> played(moves.rbegin(), moves.rend());
    const std::string text = Moves::toPvString(played, *this, true);
    // The results can be ignored, as each move was accepted before from the same position.
    for (const int32_t move : played) doMove(move);
    return text;
}

}  // namespace orrendal
