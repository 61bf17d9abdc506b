#include <algorithm>
#include <array>
#include <cstdint>

#include "core/Board.h"
#include "core/Moves.h"

namespace orrendal {

namespace {

// The squares beyond a square on its line away from a target, by the step from the target (DIR_8
// plus 9); none for squares that share no line with it.
const std::array<uint64_t, 64> NO_RAY{};
const std::array<uint64_t, 64>* const RAY_BEYOND[19] = {
    &Squares::DOWN_LEFT, &Squares::DOWN, &Squares::DOWN_RIGHT,          // -9 -8 -7
    &NO_RAY, &NO_RAY, &NO_RAY, &NO_RAY, &NO_RAY,                         // -6 .. -2
    &Squares::LEFT, &NO_RAY, &Squares::RIGHT,                            // -1 0 1
    &NO_RAY, &NO_RAY, &NO_RAY, &NO_RAY, &NO_RAY,                         // 2 .. 6
    &Squares::UP_LEFT, &Squares::UP, &Squares::UP_RIGHT};                // 7 8 9

// The slider of `straight` or `diagonal` that stands first beyond `square` as seen from `target`,
// on a line that it moves along: the man that a capture from `square` onto `target` uncovers. The
// occupancy is the board's as it stands. All four line lookups and the ray instead of a switch on
// the direction: the ray leaves only the line that matters, and the step from one capture to the
// next is too random to predict.
inline uint64_t xRayersBehind(const Board& b, int square, int target, uint64_t straight, uint64_t diagonal) {
    const uint64_t ray = (*RAY_BEYOND[Squares::DIR_8[(target << 6) | square] + 9])[square];
    // Mostly no slider stands anywhere beyond: then the line lookups can be spared.
    if ((ray & (straight | diagonal)) == 0) return 0;
    return ((b.rookAttacks(square) & straight) | (b.bishopAttacks(square) & diagonal)) & ray;
}

}  // namespace

uint64_t Board::getXRayers(int square, int target) const {
    return xRayersBehind(*this, square, target, whiteRooks | whiteQueens | blackRooks | blackQueens,
                         whiteBishops | whiteQueens | blackBishops | blackQueens);
}

int Board::getSeeScore(int32_t move) const {
    const int to = Moves::getTo(move);
    const int from = Moves::getFrom(move);
    const int mover = Moves::getPiece(move);
    const int promotion = Moves::getPromotion(move);

    // 32 men and the start.
    int gain[33];
    gain[0] = getCaptureGain(move);
    int onSquare = Pieces::MATERIAL_VALUE[promotion != Pieces::EMPTY ? promotion : mover];

    // The men of both sides that bear on the square, each kind in one set for both colours.
    const uint64_t straight = whiteRooks | whiteQueens | blackRooks | blackQueens;
    const uint64_t diagonal = whiteBishops | whiteQueens | blackBishops | blackQueens;
    uint64_t attackers = (Bitboards::KING_MOVES[to] & (Bitboards::BIT[whiteKingSq] | Bitboards::BIT[blackKingSq])) |
                         (Bitboards::BLACK_PAWN_CAPS[to] & whitePawns) | (Bitboards::WHITE_PAWN_CAPS[to] & blackPawns) |
                         (Bitboards::KNIGHT_MOVES[to] & (whiteKnights | blackKnights)) |
                         (bishopAttacks(to) & diagonal) | (rookAttacks(to) & straight);
    attackers = (attackers | xRayersBehind(*this, from, to, straight, diagonal)) & ~Bitboards::BIT[from];
    const uint64_t white = whitePieces;
    const uint64_t black = pieces ^ whitePieces;
    // Most captures meet no reply at all: the exchange is then the first gain alone.
    if ((attackers & ((mover >> 3) == WHITE ? black : white)) == 0) return gain[0];

    // Least valuable first; a king comes last and only when nothing can take it back.
    const uint64_t pawns = whitePawns | blackPawns;
    const uint64_t knights = whiteKnights | blackKnights;
    const uint64_t bishops = whiteBishops | blackBishops;
    const uint64_t rooks = whiteRooks | blackRooks;
    int side = (mover >> 3) ^ 1;
    int n = 1;
    while (n < 33) {
        const int d = onSquare - gain[n - 1];
        const uint64_t own = attackers & (side == WHITE ? white : black);
        uint64_t candidates;
        int value;
        // No man stands behind a knight on a line it moves along.
        bool uncovers = true;
        if ((candidates = own & pawns) != 0) {
            value = Pieces::MATERIAL_VALUE[Pieces::PAWN];
        } else if ((candidates = own & knights) != 0) {
            value = Pieces::MATERIAL_VALUE[Pieces::KNIGHT];
            uncovers = false;
        } else if ((candidates = own & bishops) != 0) {
            value = Pieces::MATERIAL_VALUE[Pieces::BISHOP];
        } else if ((candidates = own & rooks) != 0) {
            value = Pieces::MATERIAL_VALUE[Pieces::ROOK];
        } else if ((candidates = own & (whiteQueens | blackQueens)) != 0) {
            value = Pieces::MATERIAL_VALUE[Pieces::QUEEN];
        } else {
            if (own != 0 && (attackers & (side == WHITE ? black : white)) == 0) gain[n++] = d;
            break;
        }
        const int sq = Bitboards::first(candidates);
        gain[n++] = d;
        attackers &= ~Bitboards::BIT[sq];
        if (uncovers) attackers |= xRayersBehind(*this, sq, to, straight, diagonal);
        onSquare = value;
        side ^= 1;
    }
    while (--n > 0) gain[n - 1] = std::min(gain[n - 1], -gain[n]);
    return gain[0];
}

}  // namespace orrendal
