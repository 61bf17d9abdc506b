// The four castlings as one table: the right each needs, its squares, its words and its terms.
#pragma once

#include <array>
#include <cstdint>

#include "core/BoardState.h"
#include "core/Evaluation.h"
#include "core/Moves.h"
#include "core/Pieces.h"
#include "core/Squares.h"

namespace orrendal {

namespace castling_detail {
// The squares from first to last on one rank.
constexpr uint64_t bits(int first, int last) {
    uint64_t b = 0;
    for (int sq = first; sq <= last; ++sq) b |= uint64_t(1) << sq;
    return b;
}
}  // namespace castling_detail

struct CastlingRule {
    // The move word the generators write; it names the king's squares.
    int32_t move;
    // The BoardState::cr bit that must still be held.
    int right;
    int side;
    int king, kingFrom, kingTo;
    int rook, rookFrom, rookTo;
    // Every square between king and rook; all must be empty.
    uint64_t between;
    // The squares the king crosses and lands on, which the enemy must not attack. The queen-side
    // rook also crosses b1 or b8, which may be attacked.
    int kingPath[2];
    // What castling gives its side in the incremental score, and what losing the right costs it
    // when the rook leaves or is taken on its corner.
    int bonus;
    int rookPenalty;
    // The FEN letter of the right and its name in messages.
    char letter;
    const char* name;
};

class Castling {
public:
    static constexpr int KING_SIDE = 0, QUEEN_SIDE = 1;

    // In the order of the rights' bits: white king side, white queen side, black king side, black
    // queen side, which is also the order of the FEN letters.
    static constexpr std::array<CastlingRule, 4> RULES = {{
        {MOVE_CASTLE | Moves::make(Squares::E1, Squares::G1, Pieces::WHITE_KING), BoardState::WHITE_KING_SIDE, WHITE,
         Pieces::WHITE_KING, Squares::E1, Squares::G1, Pieces::WHITE_ROOK, Squares::H1, Squares::F1,
         castling_detail::bits(Squares::F1, Squares::G1), {Squares::F1, Squares::G1}, Evaluation::CASTLE_KING_SIDE_BONUS,
         Evaluation::KING_ROOK_PENALTY, 'K', "white king side castling"},
        {MOVE_CASTLE | Moves::make(Squares::E1, Squares::C1, Pieces::WHITE_KING), BoardState::WHITE_QUEEN_SIDE, WHITE,
         Pieces::WHITE_KING, Squares::E1, Squares::C1, Pieces::WHITE_ROOK, Squares::A1, Squares::D1,
         castling_detail::bits(Squares::B1, Squares::D1), {Squares::D1, Squares::C1}, Evaluation::CASTLE_QUEEN_SIDE_BONUS,
         Evaluation::QUEEN_ROOK_PENALTY, 'Q', "white queen side castling"},
        {MOVE_CASTLE | Moves::make(Squares::E8, Squares::G8, Pieces::BLACK_KING), BoardState::BLACK_KING_SIDE, BLACK,
         Pieces::BLACK_KING, Squares::E8, Squares::G8, Pieces::BLACK_ROOK, Squares::H8, Squares::F8,
         castling_detail::bits(Squares::F8, Squares::G8), {Squares::F8, Squares::G8}, Evaluation::CASTLE_KING_SIDE_BONUS,
         Evaluation::KING_ROOK_PENALTY, 'k', "black king side castling"},
        {MOVE_CASTLE | Moves::make(Squares::E8, Squares::C8, Pieces::BLACK_KING), BoardState::BLACK_QUEEN_SIDE, BLACK,
         Pieces::BLACK_KING, Squares::E8, Squares::C8, Pieces::BLACK_ROOK, Squares::A8, Squares::D8,
         castling_detail::bits(Squares::B8, Squares::D8), {Squares::D8, Squares::C8}, Evaluation::CASTLE_QUEEN_SIDE_BONUS,
         Evaluation::QUEEN_ROOK_PENALTY, 'q', "black queen side castling"},
    }};

    // Both rights of a side.
    static constexpr int SIDE_RIGHTS[2] = {BoardState::WHITE_KING_SIDE | BoardState::WHITE_QUEEN_SIDE,
                                           BoardState::BLACK_KING_SIDE | BoardState::BLACK_QUEEN_SIDE};

    static constexpr const CastlingRule& rule(int side, int wing) { return RULES[2 * side + wing]; }

    // The rule of a castling word, found from its destination alone (g or c file, first or last
    // rank); callers that accept any word compare the rule's word with it.
    static constexpr int indexOf(int32_t move) {
        const int to = Moves::getTo(move);
        return ((to >> 4) & 2) | (((to >> 2) & 1) ^ 1);
    }
    static constexpr const CastlingRule& of(int32_t move) { return RULES[indexOf(move)]; }

    // A castling that may be tried: its right is held and the squares between king and rook are
    // empty. Whether the king is in check or crosses an attacked square is the make operation's test.
    static constexpr bool isOpen(const CastlingRule& r, int cr, uint64_t occupied) {
        return (cr & r.right) && !(occupied & r.between);
    }

};

static_assert(Castling::RULES[0].move == CASTLE_WHITE_KING_SIDE && Castling::RULES[1].move == CASTLE_WHITE_QUEEN_SIDE &&
              Castling::RULES[2].move == CASTLE_BLACK_KING_SIDE && Castling::RULES[3].move == CASTLE_BLACK_QUEEN_SIDE);
// Each rule's squares: `between` is exactly the squares strictly between king and rook, the king
// and rook both start on the side's first rank, and the rook lands on the square the king crosses.
static_assert([] {
    for (const CastlingRule& r : Castling::RULES) {
        const int low = r.kingFrom < r.rookFrom ? r.kingFrom : r.rookFrom;
        const int high = r.kingFrom < r.rookFrom ? r.rookFrom : r.kingFrom;
        if (r.between != castling_detail::bits(low + 1, high - 1) || r.kingFrom >> 3 != 7 * r.side ||
            r.rookFrom >> 3 != 7 * r.side || r.rookTo != r.kingPath[0] || r.kingFrom != Squares::E1 + 56 * r.side)
            return false;
    }
    return true;
}());
static_assert([] {
    for (int i = 0; i < 4; ++i) {
        const CastlingRule& r = Castling::RULES[i];
        const uint64_t path = (uint64_t(1) << r.kingPath[0]) | (uint64_t(1) << r.kingPath[1]);
        if (r.right != 1 << i || r.side != i / 2 || &Castling::of(r.move) != &r || r.kingPath[1] != r.kingTo ||
            (path & ~r.between) != 0 || !(r.between >> r.rookTo & 1) || Pieces::color(r.side, Pieces::KING) != r.king ||
            Pieces::color(r.side, Pieces::ROOK) != r.rook || (Castling::SIDE_RIGHTS[r.side] & r.right) == 0)
            return false;
    }
    return true;
}());

}  // namespace orrendal
