// Bitboard masks of the evaluation (files, spans in front of pawns, king zones), made at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace orrendal {

namespace eval_masks_detail {
constexpr uint64_t file(int f) { return 0x0101010101010101ULL << f; }
constexpr uint64_t rank(int r) { return 0xFFULL << (8 * r); }
// The files beside file f.
constexpr uint64_t adjacentFiles(int f) {
    return (f > 0 ? file(f - 1) : 0) | (f < 7 ? file(f + 1) : 0);
}
// Ranks strictly in front of rank r from the side's point of view.
constexpr uint64_t ranksAhead(int side, int r) {
    uint64_t m = 0;
    for (int i = 0; i < 8; ++i)
        if (side == 0 ? i > r : i < r) m |= rank(i);
    return m;
}
// The square's rank and the ranks behind it.
constexpr uint64_t ranksAtOrBehind(int side, int r) { return ~ranksAhead(side, r); }

}  // namespace eval_masks_detail

class EvalMasks {
public:
    using Masks = std::array<uint64_t, 64>;

    static constexpr uint64_t FILE_A = 0x0101010101010101ULL;
    static constexpr uint64_t FILE_H = FILE_A << 7;
    static constexpr uint64_t RANK_1 = 0xFFULL;
    static constexpr uint64_t LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;

    static constexpr uint64_t file(int f) { return eval_masks_detail::file(f); }
    static constexpr uint64_t rank(int r) { return eval_masks_detail::rank(r); }
    // The files beside file f.
    static constexpr uint64_t adjacentFiles(int f) { return eval_masks_detail::adjacentFiles(f); }
    // Ranks strictly in front of rank r from the side's point of view.
    static constexpr uint64_t ranksAhead(int side, int r) { return eval_masks_detail::ranksAhead(side, r); }

    // Squares in front of a square on its file.
    static constexpr std::array<Masks, 2> FORWARD = [] {
        std::array<Masks, 2> m{};
        for (int side = 0; side < 2; ++side)
            for (int sq = 0; sq < 64; ++sq) m[side][sq] = eval_masks_detail::file(sq & 7) & eval_masks_detail::ranksAhead(side, sq >> 3);
        return m;
    }();
    // Squares in front of a square on the files beside it: where enemy pawns could stop it or
    // where its own pawns could one day attack.
    static constexpr std::array<Masks, 2> ATTACK_SPAN = [] {
        std::array<Masks, 2> m{};
        for (int side = 0; side < 2; ++side)
            for (int sq = 0; sq < 64; ++sq) m[side][sq] = eval_masks_detail::adjacentFiles(sq & 7) & eval_masks_detail::ranksAhead(side, sq >> 3);
        return m;
    }();
    // A pawn is passed when no enemy pawn stands in this span.
    static constexpr std::array<Masks, 2> PASSED_SPAN = [] {
        std::array<Masks, 2> m{};
        for (int side = 0; side < 2; ++side)
            for (int sq = 0; sq < 64; ++sq) m[side][sq] = FORWARD[side][sq] | ATTACK_SPAN[side][sq];
        return m;
    }();
    // Own pawns on the files beside, level or behind: the pawns that can still come to support it.
    static constexpr std::array<Masks, 2> SUPPORT_SPAN = [] {
        std::array<Masks, 2> m{};
        for (int side = 0; side < 2; ++side)
            for (int sq = 0; sq < 64; ++sq) m[side][sq] = eval_masks_detail::adjacentFiles(sq & 7) & eval_masks_detail::ranksAtOrBehind(side, sq >> 3);
        return m;
    }();
    // The king's square, its neighbours, and the three squares one rank further in front of them
    // (from the king's side), so that a king on its first rank has a zone of the same depth.
    static constexpr std::array<Masks, 2> KING_ZONE = [] {
        std::array<Masks, 2> m{};
        for (int side = 0; side < 2; ++side)
            for (int sq = 0; sq < 64; ++sq) {
                const int f = sq & 7, r = sq >> 3;
                uint64_t zone = 0;
                for (int df = -1; df <= 1; ++df)
                    for (int dr = -1; dr <= 2; ++dr) {
                        const int rr = side == 0 ? r + dr : r - dr;
                        if (f + df < 0 || f + df > 7 || rr < 0 || rr > 7) continue;
                        if (dr == 2 && r != (side == 0 ? 0 : 7)) continue;
                        zone |= 1ULL << (rr * 8 + f + df);
                    }
                m[side][sq] = zone;
            }
        return m;
    }();
    // Ranks 4 to 6 from the side's point of view, where a knight or bishop makes an outpost.
    static constexpr std::array<uint64_t, 2> OUTPOST_RANKS = {eval_masks_detail::rank(3) | eval_masks_detail::rank(4) | eval_masks_detail::rank(5), eval_masks_detail::rank(2) | eval_masks_detail::rank(3) | eval_masks_detail::rank(4)};

    // Manhattan distance to the nearest of the four centre squares, 0 to 6.
    static constexpr std::array<int8_t, 64> CENTRE_DISTANCE = [] {
        std::array<int8_t, 64> d{};
        for (int sq = 0; sq < 64; ++sq) {
            const int f = sq & 7, r = sq >> 3;
            const int df = f < 4 ? 3 - f : f - 4, dr = r < 4 ? 3 - r : r - 4;
            d[sq] = int8_t(df + dr);
        }
        return d;
    }();
    static constexpr int manhattan(int a, int b) {
        const int df = (a & 7) - (b & 7), dr = (a >> 3) - (b >> 3);
        return (df < 0 ? -df : df) + (dr < 0 ? -dr : dr);
    }

    // Whole-board shifts from the side's point of view.
    static constexpr uint64_t forward(int side, uint64_t bb) { return side == 0 ? bb << 8 : bb >> 8; }
    static constexpr uint64_t pawnAttacks(int side, uint64_t pawns) {
        const uint64_t west = pawns & ~FILE_A, east = pawns & ~FILE_H;
        return side == 0 ? (west << 7) | (east << 9) : (west >> 9) | (east >> 7);
    }
    // The squares in front of the set, all the way to the edge.
    static constexpr uint64_t fillForward(int side, uint64_t bb) {
        if (side == 0) {
            bb |= bb << 8;
            bb |= bb << 16;
            bb |= bb << 32;
        } else {
            bb |= bb >> 8;
            bb |= bb >> 16;
            bb |= bb >> 32;
        }
        return bb;
    }
};

}  // namespace orrendal
