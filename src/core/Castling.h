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

struct CastlingRule {
    // The move word the generators write; it names the king's squares.
    int32_t move;
    // The BoardState::cr bit that must still be held.
    int right;
    int side;
    int king, kingFrom, kingTo;
    // The king crosses the rook's destination and lands on kingTo: the enemy may attack neither.
    // The queen-side rook also crosses b1 or b8, which may be attacked.
    int rook, rookFrom, rookTo;
    // Every square between king and rook; all must be empty.
    uint64_t between;
    // What castling gives its side in the incremental score, and what losing the right costs it
    // when the rook leaves or is taken on its corner.
    int bonus;
    int rookPenalty;
    // The FEN letter of the right and its name in messages.
    char letter;
    const char* name;
};

namespace castling_detail {

// The squares from first to last on one rank.
constexpr uint64_t bits(int first, int last) {
    uint64_t b = 0;
    for (int sq = first; sq <= last; ++sq) b |= uint64_t(1) << sq;
    return b;
}

// The squares and terms of one wing for white; black's squares are the same on the eighth rank.
struct Wing {
    int kingTo, rookFrom, rookTo, bonus, rookPenalty;
};
constexpr Wing WINGS[2] = {
    {Squares::G1, Squares::H1, Squares::F1, Evaluation::CASTLE_KING_SIDE_BONUS, Evaluation::KING_ROOK_PENALTY},
    {Squares::C1, Squares::A1, Squares::D1, Evaluation::CASTLE_QUEEN_SIDE_BONUS, Evaluation::QUEEN_ROOK_PENALTY},
};

constexpr CastlingRule rule(int side, int wing, char letter, const char* name) {
    const Wing& w = WINGS[wing];
    const int up = 56 * side, kingFrom = Squares::E1 + up, rookFrom = w.rookFrom + up;
    const int king = Pieces::color(side, Pieces::KING);
    const uint64_t between = kingFrom < rookFrom ? bits(kingFrom + 1, rookFrom - 1) : bits(rookFrom + 1, kingFrom - 1);
    return {MOVE_CASTLE | Moves::make(kingFrom, w.kingTo + up, king),
            1 << (2 * side + wing),
            side,
            king,
            kingFrom,
            w.kingTo + up,
            Pieces::color(side, Pieces::ROOK),
            rookFrom,
            w.rookTo + up,
            between,
            w.bonus,
            w.rookPenalty,
            letter,
            name};
}

}  // namespace castling_detail

class Castling {
public:
    static constexpr int KING_SIDE = 0, QUEEN_SIDE = 1;

    // In the order of the rights' bits: white king side, white queen side, black king side, black
    // queen side, which is also the order of the FEN letters.
    static constexpr std::array<CastlingRule, 4> RULES = {
        castling_detail::rule(WHITE, KING_SIDE, 'K', "white king side castling"),
        castling_detail::rule(WHITE, QUEEN_SIDE, 'Q', "white queen side castling"),
        castling_detail::rule(BLACK, KING_SIDE, 'k', "black king side castling"),
        castling_detail::rule(BLACK, QUEEN_SIDE, 'q', "black queen side castling"),
    };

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
static_assert(Castling::RULES[0].right == BoardState::WHITE_KING_SIDE &&
              Castling::RULES[1].right == BoardState::WHITE_QUEEN_SIDE &&
              Castling::RULES[2].right == BoardState::BLACK_KING_SIDE &&
              Castling::RULES[3].right == BoardState::BLACK_QUEEN_SIDE);
// The king moves two squares towards its rook, the rook lands on the square the king crosses, both
// stand on their side's first rank, and a word finds its own rule again.
static_assert([] {
    for (const CastlingRule& r : Castling::RULES) {
        const int step = r.rookFrom > r.kingFrom ? 1 : -1;
        if (r.kingTo != r.kingFrom + 2 * step || r.rookTo != r.kingFrom + step || !(r.between & (uint64_t(1) << r.kingTo)) ||
            (r.between & (uint64_t(1) << r.rookFrom)) || r.kingFrom >> 3 != 7 * r.side ||
            r.rookFrom >> 3 != 7 * r.side || &Castling::of(r.move) != &r ||
            (Castling::SIDE_RIGHTS[r.side] & r.right) == 0)
            return false;
    }
    return true;
}());

}  // namespace orrendal
