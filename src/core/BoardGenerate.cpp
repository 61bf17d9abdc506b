#include <cstdint>

#include "core/Board.h"
#include "core/Castling.h"
#include "core/Files.h"
#include "core/Moves.h"
#include "core/Sides.h"

namespace orrendal {

namespace {

// Promotions are always written queen, knight, bishop, rook.
template <int S>
inline int writePromotions(int32_t* list, int n, int32_t base) {
    using O = Own<S>;
    list[n++] = base | (O::QUEEN << 20);
    list[n++] = base | (O::KNIGHT << 20);
    list[n++] = base | (O::BISHOP << 20);
    list[n++] = base | (O::ROOK << 20);
    return n;
}

template <int S>
inline int writePieceMoves(const Board& b, int32_t* list, int n, uint64_t men, int code, uint64_t targets) {
    while (men) {
        const int from = popFirst(men);
        uint64_t to;
        switch (code & 7) {
        case Pieces::KNIGHT: to = Bitboards::KNIGHT_MOVES[from]; break;
        case Pieces::BISHOP: to = b.bishopAttacks(from); break;
        case Pieces::ROOK: to = b.rookAttacks(from); break;
        default: to = b.queenAttacks(from); break;
        }
        to &= targets;
        const int32_t base = (from << 6) | (code << 12);
        while (to) {
            const int t = popFirst(to);
            list[n++] = base | t | (b.piece[t] << 16);
        }
    }
    return n;
}

// The moves of the knights, bishops, rooks, queens and the king onto the targets; on an empty
// target the captured field stays 0.
template <int S>
inline int writeMenMoves(const Board& b, int32_t* list, int n, uint64_t targets) {
    using O = Own<S>;
    n = writePieceMoves<S>(b, list, n, O::knights(b), O::KNIGHT, targets);
    n = writePieceMoves<S>(b, list, n, O::bishops(b), O::BISHOP, targets);
    n = writePieceMoves<S>(b, list, n, O::rooks(b), O::ROOK, targets);
    n = writePieceMoves<S>(b, list, n, O::queens(b), O::QUEEN, targets);
    const int k = O::kingSq(b);
    uint64_t to = Bitboards::KING_MOVES[k] & targets;
    const int32_t base = (k << 6) | (O::KING << 12);
    while (to) {
        const int t = popFirst(to);
        list[n++] = base | t | (b.piece[t] << 16);
    }
    return n;
}

// The en-passant captures the position offers, towards the a-file first. CHECK_PINS tests each
// capturer for a pin first; otherwise the make operation's test of the king decides.
template <int S, bool CHECK_PINS = false>
inline int writeEnPassants(const Board& b, int32_t* list, int n) {
    using O = Own<S>;
    const int ep = b.state->epSquare;
    if (ep == NO_SQUARE) return n;
    const int32_t word = MOVE_EN_PASSANT | (O::PAWN << 12) | (Own<O::ENEMY>::PAWN << 16) | ep;
    // The pawn that captures towards the a-file stands one file to the h-side of ep, and back.
    const int fromH = ep - O::UP + 1, fromA = ep - O::UP - 1;
    const bool hSide = (ep & 7) != 7, aSide = (ep & 7) != 0;
    const auto write = [&](bool onBoard, int from) {
        if (onBoard && b.piece[from] == O::PAWN && !(CHECK_PINS && O::pinned(b, from)))
            list[n++] = word | (from << 6);
    };
    if constexpr (S == WHITE) {
        write(aSide, fromA);
        write(hSide, fromH);
    } else {
        write(hSide, fromH);
        write(aSide, fromA);
    }
    return n;
}

// Castling where the right is held and the path is empty; the make operation tests the king's way.
template <int S>
inline int writeCastles(const Board& b, int32_t* list, int n) {
    const int cr = b.state->cr;
    for (const int wing : {Castling::KING_SIDE, Castling::QUEEN_SIDE}) {
        const CastlingRule& r = Castling::rule(S, wing);
        if (Castling::isOpen(r, cr, b.pieces)) list[n++] = r.move;
    }
    return n;
}

template <int S, bool ALL_PROMOTIONS>
int captures(const Board& b, int32_t* list, int n) {
    using O = Own<S>;
    const uint64_t targets = O::enemies(b);
    n = writeEnPassants<S>(b, list, n);
    const uint64_t pawns = O::pawns(b);
    // Towards the a-file first, then towards the h-file.
    uint64_t caps[2];
    int back[2];
    if constexpr (S == WHITE) {
        caps[0] = ((pawns & Files::RIGHT) << 7) & targets;
        back[0] = -7;
        caps[1] = ((pawns & Files::LEFT) << 9) & targets;
        back[1] = -9;
    } else {
        caps[0] = ((pawns & Files::LEFT) >> 7) & targets;
        back[0] = 7;
        caps[1] = ((pawns & Files::RIGHT) >> 9) & targets;
        back[1] = 9;
    }
    for (int k = 0; k < 2; ++k) {
        uint64_t bb = caps[k];
        while (bb) {
            const int t = popFirst(bb);
            const int32_t word = t | ((t + back[k]) << 6) | (O::PAWN << 12) | (b.piece[t] << 16);
            if ((t >> 3) == O::LAST_RANK) {
                if constexpr (ALL_PROMOTIONS)
                    n = writePromotions<S>(list, n, word);
                else
                    list[n++] = word | (O::QUEEN << 20);
            } else {
                list[n++] = word;
            }
        }
    }
    return writeMenMoves<S>(b, list, n, targets);
}

template <int S>
int nonCaptures(const Board& b, int32_t* list, int n) {
    using O = Own<S>;
    const uint64_t empty = ~b.pieces;
    uint64_t steps = O::forward(O::pawns(b)) & empty;
    while (steps) {
        const int t = popFirst(steps);
        const int from = t - O::UP;
        const int32_t word = t | (from << 6) | (O::PAWN << 12);
        const int rank = t >> 3;
        if (rank == O::LAST_RANK) {
            n = writePromotions<S>(list, n, word);
        } else {
            list[n++] = word;
            if (rank == O::THIRD_RANK && b.piece[t + O::UP] == Pieces::EMPTY)
                list[n++] = (t + O::UP) | (from << 6) | (O::PAWN << 12);
        }
    }
    n = writeMenMoves<S>(b, list, n, empty);
    return writeCastles<S>(b, list, n);
}

// The moves onto the squares between the king on k and the sliding checker on c1, by men other
// than the king and not pinned.
template <int S>
int writeInterpositions(const Board& b, int32_t* list, int n, int k, int c1) {
    using O = Own<S>;
    const int step = Squares::DIR_8[(k << 6) | c1];
    for (int sq = k + step; sq != c1; sq += step) {
        uint64_t blockers = O::minMajTo(b, sq);
        while (blockers) {
            const int from = popFirst(blockers);
            if (!O::pinned(b, from)) list[n++] = sq | (from << 6) | (b.piece[from] << 12);
        }
        const int rank = sq >> 3;
        if (S == WHITE ? rank < O::THIRD_RANK : rank > O::THIRD_RANK) continue;
        const int from = sq - O::UP;
        if (b.piece[from] == O::PAWN) {
            if (!O::pinned(b, from)) {
                const int32_t word = sq | (from << 6) | (O::PAWN << 12);
                if (rank == O::LAST_RANK)
                    n = writePromotions<S>(list, n, word);
                else
                    list[n++] = word;
            }
        } else if (b.piece[from] == Pieces::EMPTY && rank == O::FOURTH_RANK) {
            const int from2 = from - O::UP;
            if (b.piece[from2] == O::PAWN && !O::pinned(b, from2))
                list[n++] = sq | (from2 << 6) | (O::PAWN << 12);
        }
    }
    return n;
}

template <int S>
int evasions(const Board& b, int32_t* list, int n) {
    using O = Own<S>;
    const int k = O::kingSq(b);
    uint64_t checkers = O::checkersOf(b, k);
    if (checkers == 0) return n;
    const int c1 = popFirst(checkers);
    const int kind1 = Pieces::isSlider(b.piece[c1]) ? Squares::DIR_4[(k << 6) | c1] : 0;
    const int c2 = checkers ? Bitboards::first(checkers) : NO_SQUARE;
    const int kind2 = c2 != NO_SQUARE && Pieces::isSlider(b.piece[c2]) ? Squares::DIR_4[(k << 6) | c2] : 0;

    // The king still stands on k, so a step along a sliding checker's line looks safe to the
    // attack test; the line kinds rule those steps out.
    uint64_t to = Bitboards::KING_MOVES[k] & ~O::men(b);
    const int32_t kingBase = (k << 6) | (O::KING << 12);
    while (to) {
        const int d = popFirst(to);
        const int kind = Squares::DIR_4[(k << 6) | d];
        if ((kind != kind1 || d == c1) && (kind != kind2 || d == c2) && !O::attackedByEnemy(b, d))
            list[n++] = kingBase | d | (b.piece[d] << 16);
    }
    if (c2 != NO_SQUARE) return n;

    const int ep = b.state->epSquare;
    const int file = c1 & 7;
    if (ep != NO_SQUARE && c1 == ep - O::UP) n = writeEnPassants<S, true>(b, list, n);

    const int32_t captured = b.piece[c1] << 16;
    const bool checkerOnLastRank = (c1 >> 3) == O::LAST_RANK;
    if (S == WHITE ? c1 >= 16 : c1 < 48) {
        int origins[2];
        bool possible[2];
        if constexpr (S == WHITE) {
            origins[0] = c1 - 7, possible[0] = file != 7;
            origins[1] = c1 - 9, possible[1] = file != 0;
        } else {
            origins[0] = c1 + 7, possible[0] = file != 0;
            origins[1] = c1 + 9, possible[1] = file != 7;
        }
        for (int i = 0; i < 2; ++i) {
            const int from = origins[i];
            if (!possible[i] || b.piece[from] != O::PAWN || O::pinned(b, from)) continue;
            const int32_t word = c1 | (from << 6) | (O::PAWN << 12) | captured;
            if (checkerOnLastRank)
                n = writePromotions<S>(list, n, word);
            else
                list[n++] = word;
        }
    }

    uint64_t takers = O::minMajTo(b, c1);
    while (takers) {
        const int from = popFirst(takers);
        if (!O::pinned(b, from)) list[n++] = c1 | (from << 6) | (b.piece[from] << 12) | captured;
    }

    return kind1 == 0 ? n : writeInterpositions<S>(b, list, n, k, c1);
}

// The own men that stand alone between the own king and an enemy slider on its line.
template <int S>
uint64_t pinnedMen(const Board& b) {
    using O = Own<S>;
    const int k = O::kingSq(b);
    const uint64_t straight = O::enemyStraight(b);
    const uint64_t diagonal = O::enemyDiagonal(b);
    // Index 0 is the line with nothing on it.
    uint64_t snipers = ((Bitboards::RANK_SLIDES[k << 6] | Bitboards::FILE_SLIDES[k << 6]) & straight) |
                       ((Bitboards::DIA_UP_SLIDES[k << 6] | Bitboards::DIA_DOWN_SLIDES[k << 6]) & diagonal);
    const uint64_t own = O::men(b);
    uint64_t pinned = 0;
    while (snipers) {
        const int s = popFirst(snipers);
        const uint64_t between = Squares::BETWEEN[(k << 6) | s] & b.pieces;
        if (between && !(between & (between - 1)) && (between & own)) pinned |= between;
    }
    return pinned;
}

// The number of legal moves out of check, counted without writing them: the generators' moves
// and the legal generator's rules, each set of destinations counted at once. Pinned men keep only
// the destinations on their pin line; castling and en passant, rare, go through the make operation.
template <int S>
[[gnu::always_inline]] inline int countLegal(Board& b) {
    using O = Own<S>;
    const int k = O::kingSq(b);
    const uint64_t own = O::men(b);
    const uint64_t enemies = O::enemies(b);
    const uint64_t empty = ~b.pieces;
    const uint64_t pinned = pinnedMen<S>(b);
    constexpr uint64_t lastRank = 0xFFULL << (8 * O::LAST_RANK);
    // A destination on a pinned man's line keeps the line the man stands on as seen from the king.
    const auto onPinLine = [k](int from, uint64_t to) {
        int n = 0;
        const int line = Squares::DIR_4[(k << 6) | from];
        while (to) n += Squares::DIR_4[(from << 6) | popFirst(to)] == line;
        return n;
    };
    const auto pawnCount = [](uint64_t to) {
        return Bitboards::countFew(to & ~lastRank) + 4 * Bitboards::countFew(to & lastRank);
    };

    int n = 0;
    const uint64_t pawns = O::pawns(b);
    const uint64_t freePawns = pawns & ~pinned;
    const uint64_t thirdRank = 0xFFULL << (8 * O::THIRD_RANK);
    const uint64_t single = O::forward(freePawns) & empty;
    const uint64_t twice = O::forward(single & thirdRank) & empty;
    uint64_t left, right;
    if constexpr (S == WHITE) {
        left = ((freePawns & Files::RIGHT) << 7) & enemies;
        right = ((freePawns & Files::LEFT) << 9) & enemies;
    } else {
        left = ((freePawns & Files::LEFT) >> 7) & enemies;
        right = ((freePawns & Files::RIGHT) >> 9) & enemies;
    }
    n += pawnCount(single) + Bitboards::countFew(twice) + pawnCount(left) + pawnCount(right);
    for (uint64_t pins = pawns & pinned; pins;) {
        const int from = popFirst(pins);
        const uint64_t bit = Bitboards::BIT[from];
        uint64_t to = O::forward(bit) & empty;
        if (to & thirdRank) to |= O::forward(to) & empty;
        to |= O::pawnCaptures(from) & enemies;
        const uint64_t promoting = to & lastRank;
        n += onPinLine(from, to & ~lastRank) + 4 * onPinLine(from, promoting);
    }

    const uint64_t targets = ~own;
    for (uint64_t men = O::knights(b) & ~pinned; men;)
        n += Bitboards::countFew(Bitboards::KNIGHT_MOVES[popFirst(men)] & targets);
    for (uint64_t men = O::bishops(b) | O::queens(b); men;) {
        const int from = popFirst(men);
        const uint64_t to = b.bishopAttacks(from) & targets;
        n += (pinned & Bitboards::BIT[from]) ? onPinLine(from, to) : Bitboards::countFew(to);
    }
    for (uint64_t men = O::rooks(b) | O::queens(b); men;) {
        const int from = popFirst(men);
        const uint64_t to = b.rookAttacks(from) & targets;
        n += (pinned & Bitboards::BIT[from]) ? onPinLine(from, to) : Bitboards::countFew(to);
    }

    // The king is lifted off the occupancy for its steps: a line through its square stays open.
    b.toggleOccupancy(k);
    for (uint64_t to = Bitboards::KING_MOVES[k] & targets; to;) n += !O::attackedByEnemy(b, popFirst(to));
    b.toggleOccupancy(k);

    int32_t rareMoves[4];
    const int count = writeCastles<S>(b, rareMoves, writeEnPassants<S>(b, rareMoves, 0));
    for (int i = 0; i < count; ++i) {
        if (b.doMove(rareMoves[i])) {
            b.undoMove();
            ++n;
        }
    }
    return n;
}

// Inlined into each form below, so that each counts with its own instructions.
[[gnu::always_inline]] inline int countLegalForSide(Board& b) {
    return b.state->side == WHITE ? countLegal<WHITE>(b) : countLegal<BLACK>(b);
}

// Counting is all population counts, which most amd64 processors do in one instruction and the
// others in a dozen. A build for all of them (without -mpopcnt) also carries a form that counts
// with the instruction, and takes it where the processor has one.
#if defined(__x86_64__) && !defined(__POPCNT__)
#define ORRENDAL_POPCOUNT_AT_RUN_TIME 1
[[gnu::target("popcnt")]] int countLegalHardwarePopcount(Board& b) { return countLegalForSide(b); }

const bool HAS_POPCOUNT = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
}();
#endif

}  // namespace

int Board::countLegalMoves() {
    if (isChecked()) {
        int32_t list[Moves::MAX_MOVES];
        return generateLegalMoves(list, 0);
    }
#ifdef ORRENDAL_POPCOUNT_AT_RUN_TIME
    if (HAS_POPCOUNT) return countLegalHardwarePopcount(*this);
#endif
    return countLegalForSide(*this);
}

int Board::generateCaptures(int32_t* list, int start) const {
    return state->side == WHITE ? captures<WHITE, true>(*this, list, start) : captures<BLACK, true>(*this, list, start);
}

int Board::generateQuies(int32_t* list, int start) const {
    return state->side == WHITE ? captures<WHITE, false>(*this, list, start)
                                : captures<BLACK, false>(*this, list, start);
}

int Board::generateNonCaptures(int32_t* list, int start) const {
    return state->side == WHITE ? nonCaptures<WHITE>(*this, list, start) : nonCaptures<BLACK>(*this, list, start);
}

int Board::generateCheckEvasions(int32_t* list, int start) const {
    return state->side == WHITE ? evasions<WHITE>(*this, list, start) : evasions<BLACK>(*this, list, start);
}

int Board::generateLegalMoves(int32_t* list, int start) {
    if (isChecked()) {
        int end = generateCheckEvasions(list, start);
        for (int i = start; i < end;) {
            if (doMove(list[i])) {
                undoMove();
                ++i;
            } else {
                list[i] = list[--end];
            }
        }
        return end;
    }
    int end = generateCaptures(list, start);
    end = generateNonCaptures(list, end);
    // Out of check, the make operation refuses an ordinary move exactly when its man is pinned and
    // leaves the pin line; that answer is known without making the move. A king step is refused
    // when its square is attacked once the king has left its own: the king is lifted off the
    // occupancy for those tests (a man on the square itself never blocks attacks on it). Castling
    // and en passant are left to the make operation.
    const bool white = state->side == WHITE;
    const int king = white ? whiteKingSq : blackKingSq;
    const uint64_t pinned = white ? pinnedMen<WHITE>(*this) : pinnedMen<BLACK>(*this);
    toggleOccupancy(king);
    for (int i = start; i < end;) {
        const int32_t move = list[i];
        const int from = Moves::getFrom(move);
        bool legal;
        if (move & (MOVE_CASTLE | MOVE_EN_PASSANT)) {
            toggleOccupancy(king);
            legal = doMove(move);
            if (legal) undoMove();
            toggleOccupancy(king);
        } else if (from == king) {
            const int to = Moves::getTo(move);
            legal = white ? !isAttackedByBlack(to) : !isAttackedByWhite(to);
        } else {
            legal = !(pinned & Bitboards::BIT[from]) ||
                    Squares::DIR_4[(from << 6) | Moves::getTo(move)] == Squares::DIR_4[(king << 6) | from];
        }
        if (legal)
            ++i;
        else
            list[i] = list[--end];
    }
    toggleOccupancy(king);
    return end;
}

}  // namespace orrendal
