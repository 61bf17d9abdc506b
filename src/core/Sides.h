// The men of one side as compile-time traits, so that one template serves white and black.
#pragma once

#include <cstdint>

#include "core/Bitboards.h"
#include "core/Board.h"
#include "core/Pieces.h"

namespace orrendal {

// The square of the lowest set bit, which leaves the bitboard.
inline int popFirst(uint64_t& bb) {
    const int sq = Bitboards::first(bb);
    bb &= bb - 1;
    return sq;
}

template <int S>
struct Own {
    static_assert(S == WHITE || S == BLACK);
    static constexpr int ENEMY = S ^ 1;
    static constexpr int PAWN = Pieces::color(S, Pieces::PAWN);
    static constexpr int KNIGHT = Pieces::color(S, Pieces::KNIGHT);
    static constexpr int KING = Pieces::color(S, Pieces::KING);
    static constexpr int BISHOP = Pieces::color(S, Pieces::BISHOP);
    static constexpr int ROOK = Pieces::color(S, Pieces::ROOK);
    static constexpr int QUEEN = Pieces::color(S, Pieces::QUEEN);
    static constexpr int LAST_RANK = S == WHITE ? 7 : 0;
    // The ranks a pawn reaches with its first single step and with its double step.
    static constexpr int THIRD_RANK = S == WHITE ? 2 : 5;
    static constexpr int FOURTH_RANK = S == WHITE ? 3 : 4;
    // One rank forward as a square step.
    static constexpr int UP = S == WHITE ? 8 : -8;

    static uint64_t pawns(const Board& b) { return S == WHITE ? b.whitePawns : b.blackPawns; }
    static uint64_t knights(const Board& b) { return S == WHITE ? b.whiteKnights : b.blackKnights; }
    static uint64_t bishops(const Board& b) { return S == WHITE ? b.whiteBishops : b.blackBishops; }
    static uint64_t rooks(const Board& b) { return S == WHITE ? b.whiteRooks : b.blackRooks; }
    static uint64_t queens(const Board& b) { return S == WHITE ? b.whiteQueens : b.blackQueens; }
    static uint64_t men(const Board& b) { return S == WHITE ? b.whitePieces : b.pieces ^ b.whitePieces; }
    static uint64_t enemies(const Board& b) { return S == WHITE ? b.pieces ^ b.whitePieces : b.whitePieces; }
    static int kingSq(const Board& b) { return S == WHITE ? b.whiteKingSq : b.blackKingSq; }
    // The enemy's straight and diagonal sliders, queens in both.
    static uint64_t enemyStraight(const Board& b) {
        return S == WHITE ? b.blackRooks | b.blackQueens : b.whiteRooks | b.whiteQueens;
    }
    static uint64_t enemyDiagonal(const Board& b) {
        return S == WHITE ? b.blackBishops | b.blackQueens : b.whiteBishops | b.whiteQueens;
    }
    // Called after the man on `from` has been lifted: whether an enemy slider now sees the own king.
    static bool pinned(const Board& b, int from) {
        return S == WHITE ? b.isPinnedToWhiteKing(from) : b.isPinnedToBlackKing(from);
    }
    static bool attackedByEnemy(const Board& b, int sq) {
        return S == WHITE ? b.isAttackedByBlack(sq) : b.isAttackedByWhite(sq);
    }
    static uint64_t checkersOf(const Board& b, int sq) {
        return S == WHITE ? b.getBlackAttackers(sq) : b.getWhiteAttackers(sq);
    }
    static uint64_t minMajTo(const Board& b, int sq) {
        return S == WHITE ? b.getWhiteMinMajAttackers(sq) : b.getBlackMinMajAttackers(sq);
    }
    // The squares an own pawn on `sq` captures on.
    static uint64_t pawnCaptures(int sq) {
        return S == WHITE ? Bitboards::WHITE_PAWN_CAPS[sq] : Bitboards::BLACK_PAWN_CAPS[sq];
    }
    // A whole bitboard one rank forward.
    static constexpr uint64_t forward(uint64_t bb) { return S == WHITE ? bb << 8 : bb >> 8; }
};

}  // namespace orrendal
