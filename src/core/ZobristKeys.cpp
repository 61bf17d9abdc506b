/*
 * Builds the hash keys at compile time from one fixed-seed generator and computes a board's key by
 * XORing the entries that apply. buildKeys fills a single table in a set draw order, the public
 * constants copy or refer to its rows, and castleKey folds a whole castling move into one value.
 * Since each draw depends on the ones before it, adding or reordering a draw changes the keys
 * drawn after it.
 */
#include "core/ZobristKeys.h"

#include "core/Board.h"
#include "core/Castling.h"

namespace orrendal {

namespace {

// A 48-bit linear congruential generator seeded with 17, so that keys are the same in every run.
class Generator {
public:
    constexpr Generator() : state((17 ^ MULTIPLIER) & MASK) {}
    constexpr uint64_t nextKey() {
        // Two statements fix the order of the draws, which the operands of a single expression
        // would leave unspecified.
        const uint64_t high = uint64_t(int64_t(next32()));
        const uint64_t low = uint64_t(int64_t(next32()));
        // The low half is sign-extended, so when it is negative the addition takes one from the
        // high half: for castling[0] the draws are 0xB286DF1C and 0x97056C58, giving
        // 0xB286DF1B97056C58. An OR would give other keys.
        return (high << 32) + low;
    }

private:
    static constexpr uint64_t MULTIPLIER = 0x5DEECE66DULL;
    static constexpr uint64_t MASK = (uint64_t(1) << 48) - 1;
    constexpr int32_t next32() {
        state = (state * MULTIPLIER + 0xB) & MASK;
        return int32_t(uint32_t(state >> 16));
    }
    uint64_t state;
};

struct Keys {
    uint64_t side = 0;
    std::array<uint64_t, 16> castling{};
    std::array<uint64_t, 64> ep{};
    std::array<std::array<uint64_t, 64>, 16> piece{};
};

// Each code below 8 is followed by the same code plus 8. Codes 0, 4, 8 and 12 are not drawn, so
// their rows keep the zeros they start with.
constexpr int DRAW_ORDER[12] = {1, 9, 2, 10, 3, 11, 5, 13, 6, 14, 7, 15};

constexpr Keys buildKeys() {
    Keys k{};
    Generator g;
    k.side = g.nextKey();
    for (auto& key : k.castling) key = g.nextKey();
    for (int sq = 0; sq < 64; ++sq) {
        k.ep[sq] = g.nextKey();
        for (int code : DRAW_ORDER) k.piece[code][sq] = g.nextKey();
    }
    return k;
}

constexpr Keys KEYS = buildKeys();

static_assert(KEYS.side == 0xBB78C440CBC3E2D9ULL);
static_assert(KEYS.castling[0] == 0xB286DF1B97056C58ULL);

// One XOR with this value moves both pieces and passes the turn, and a second XOR takes that back.
// Changes of castling rights or of the en-passant square are not part of it.
constexpr uint64_t castleKey(const CastlingRule& r) {
    return KEYS.side ^ KEYS.piece[r.king][r.kingFrom] ^ KEYS.piece[r.king][r.kingTo] ^ KEYS.piece[r.rook][r.rookFrom] ^
           KEYS.piece[r.rook][r.rookTo];
}

constexpr std::array<uint64_t, 4> CASTLING_MOVE_KEYS = {castleKey(Castling::RULES[0]), castleKey(Castling::RULES[1]),
                                                       castleKey(Castling::RULES[2]), castleKey(Castling::RULES[3])};

}  // namespace

constexpr uint64_t ZobristKeys::SIDE = KEYS.side;
constexpr std::array<uint64_t, 16> ZobristKeys::CASTLING_RIGHTS = KEYS.castling;
constexpr ZobristKeys::SquareKeys ZobristKeys::EP_SQUARE = KEYS.ep;
constexpr std::array<ZobristKeys::SquareKeys, 16> ZobristKeys::PIECE = KEYS.piece;

const ZobristKeys::SquareKeys& ZobristKeys::WHITE_PAWN = ZobristKeys::PIECE[Pieces::WHITE_PAWN];
const ZobristKeys::SquareKeys& ZobristKeys::WHITE_KNIGHT = ZobristKeys::PIECE[Pieces::WHITE_KNIGHT];
const ZobristKeys::SquareKeys& ZobristKeys::WHITE_KING = ZobristKeys::PIECE[Pieces::WHITE_KING];
const ZobristKeys::SquareKeys& ZobristKeys::WHITE_BISHOP = ZobristKeys::PIECE[Pieces::WHITE_BISHOP];
const ZobristKeys::SquareKeys& ZobristKeys::WHITE_ROOK = ZobristKeys::PIECE[Pieces::WHITE_ROOK];
const ZobristKeys::SquareKeys& ZobristKeys::WHITE_QUEEN = ZobristKeys::PIECE[Pieces::WHITE_QUEEN];
const ZobristKeys::SquareKeys& ZobristKeys::BLACK_PAWN = ZobristKeys::PIECE[Pieces::BLACK_PAWN];
const ZobristKeys::SquareKeys& ZobristKeys::BLACK_KNIGHT = ZobristKeys::PIECE[Pieces::BLACK_KNIGHT];
const ZobristKeys::SquareKeys& ZobristKeys::BLACK_KING = ZobristKeys::PIECE[Pieces::BLACK_KING];
const ZobristKeys::SquareKeys& ZobristKeys::BLACK_BISHOP = ZobristKeys::PIECE[Pieces::BLACK_BISHOP];
const ZobristKeys::SquareKeys& ZobristKeys::BLACK_ROOK = ZobristKeys::PIECE[Pieces::BLACK_ROOK];
const ZobristKeys::SquareKeys& ZobristKeys::BLACK_QUEEN = ZobristKeys::PIECE[Pieces::BLACK_QUEEN];

constexpr std::array<uint64_t, 4> ZobristKeys::CASTLING_MOVES = CASTLING_MOVE_KEYS;
constexpr uint64_t ZobristKeys::WKSC = CASTLING_MOVE_KEYS[0];
constexpr uint64_t ZobristKeys::WQSC = CASTLING_MOVE_KEYS[1];
constexpr uint64_t ZobristKeys::BKSC = CASTLING_MOVE_KEYS[2];
constexpr uint64_t ZobristKeys::BQSC = CASTLING_MOVE_KEYS[3];

uint64_t ZobristKeys::createKey(const Board& board) {
    uint64_t key = 0;
    // Masking keeps the row within the 16 of the table, and a square whose code has a zero row
    // leaves the key as it is.
    for (int sq = 0; sq < 64; ++sq) key ^= PIECE[board.piece[sq] & 15][sq];
    const BoardState& s = *board.state;
    if (s.side == BLACK) key ^= SIDE;
    key ^= CASTLING_RIGHTS[s.cr & 15];
    if (s.epSquare != NO_SQUARE) key ^= EP_SQUARE[s.epSquare];
    return key;
}

}  // namespace orrendal
