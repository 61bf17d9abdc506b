#include <algorithm>
#include <cstdint>

#include "core/Board.h"
#include "core/Moves.h"

namespace orrendal {

uint64_t Board::getXRayers(int square, int target) const {
    const uint64_t straight = whiteRooks | whiteQueens | blackRooks | blackQueens;
    const uint64_t diagonal = whiteBishops | whiteQueens | blackBishops | blackQueens;
    switch (Squares::DIR_8[(target << 6) | square]) {
    case 1: return rankAttacks(square) & Squares::RIGHT[square] & straight;
    case -1: return rankAttacks(square) & Squares::LEFT[square] & straight;
    case 8: return fileAttacks(square) & Squares::UP[square] & straight;
    case -8: return fileAttacks(square) & Squares::DOWN[square] & straight;
    case 9: return dia315Attacks(square) & Squares::UP_RIGHT[square] & diagonal;
    case -9: return dia315Attacks(square) & Squares::DOWN_LEFT[square] & diagonal;
    case 7: return dia45Attacks(square) & Squares::UP_LEFT[square] & diagonal;
    case -7: return dia45Attacks(square) & Squares::DOWN_RIGHT[square] & diagonal;
    default: return 0;
    }
}

int Board::getSeeScore(int32_t move) const {
    const int to = Moves::getTo(move);
    const int from = Moves::getFrom(move);
    const int mover = Moves::getPiece(move);
    const int promotion = Moves::getPromotion(move);

    // 32 men and the start.
    int gain[33];
    gain[0] = Pieces::MATERIAL_VALUE[Moves::getCaptured(move)];
    int onSquare = Pieces::MATERIAL_VALUE[mover];
    if (promotion != Pieces::EMPTY) {
        gain[0] += Pieces::MATERIAL_VALUE[promotion] - Pieces::MATERIAL_VALUE[Pieces::WHITE_PAWN];
        onSquare = Pieces::MATERIAL_VALUE[promotion];
    }

    uint64_t attackers = (getWhiteAttackers(to) | getBlackAttackers(to) | getXRayers(from, to)) &
                         ~Bitboards::BIT[from];
    const uint64_t white = whitePieces;
    const uint64_t black = pieces ^ whitePieces;
    // Most captures meet no reply at all: the exchange is then the first gain alone.
    if ((attackers & ((mover >> 3) == WHITE ? black : white)) == 0) return gain[0];
    // Least valuable first; a king comes last and only when nothing can take it back.
    const uint64_t byValue[2][5] = {{whitePawns, whiteKnights, whiteBishops, whiteRooks, whiteQueens},
                                    {blackPawns, blackKnights, blackBishops, blackRooks, blackQueens}};
    static constexpr int VALUE[5] = {100, 310, 325, 510, 900};

    int side = (mover >> 3) ^ 1;
    int n = 1;
    while (n < 33) {
        const int d = onSquare - gain[n - 1];
        int kind = 0;
        uint64_t candidates = 0;
        for (; kind < 5; ++kind) {
            candidates = byValue[side][kind] & attackers;
            if (candidates) break;
        }
        if (candidates == 0) {
            const int king = side == WHITE ? whiteKingSq : blackKingSq;
            if ((attackers & Bitboards::BIT[king]) && (attackers & (side == WHITE ? black : white)) == 0)
                gain[n++] = d;
            break;
        }
        const int sq = Bitboards::first(candidates);
        gain[n++] = d;
        attackers &= ~Bitboards::BIT[sq];
        if (kind != 1) attackers |= getXRayers(sq, to);
        onSquare = VALUE[kind];
        side ^= 1;
    }
    while (--n > 0) gain[n - 1] = std::min(gain[n - 1], -gain[n]);
    return gain[0];
}

}  // namespace orrendal
