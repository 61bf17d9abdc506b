// The evaluation terms: material, piece-square tables and castling terms kept in the board's records.
#pragma once

#include <array>
#include <cstdint>

namespace orrendal {

class Board;

namespace evaluation_detail {
constexpr std::array<int8_t, 64> bySquare(const std::array<int8_t, 64>& diagram) {
    std::array<int8_t, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = diagram[sq ^ 56];
    return t;
}
}  // namespace evaluation_detail

class Evaluation {
public:
    using Table = std::array<int8_t, 64>;

    // Written as a diagram, rank 8 first; flipped into square order below.
    static constexpr Table PAWN_DIAGRAM = {
        0, 0, 0,  0,  0,  0,  0, 0,  //
        5, 5, 6,  10, 10, 6,  5, 5,  //
        4, 4, 7,  9,  9,  7,  4, 4,  //
        3, 3, 6,  8,  8,  6,  3, 3,  //
        2, 2, 3,  7,  8,  3,  2, 2,  //
        1, 1, 2,  3,  3,  2,  1, 1,  //
        0, 0, -1, -3, -3, -1, 0, 0,  //
        0, 0, 0,  0,  0,  0,  0, 0};
    static constexpr Table KNIGHT_DIAGRAM = {
        -10, -6, -5, -5, -5, -5, -6, -10,  //
        -6,  -2, 0,  0,  0,  0,  -2, -6,   //
        -5,  0,  2,  2,  2,  2,  0,  -5,   //
        -5,  0,  2,  3,  3,  2,  0,  -5,   //
        -5,  0,  2,  3,  3,  2,  0,  -5,   //
        -5,  0,  2,  2,  2,  2,  0,  -5,   //
        -6,  -3, 0,  0,  0,  0,  -3, -6,   //
        -11, -6, -5, -5, -5, -5, -6, -11};
    static constexpr Table BISHOP_DIAGRAM = {
        1,  -3, -3, -3, -3, -3, -3, 1,   //
        -3, 5,  1,  1,  1,  1,  5,  -3,  //
        -3, 1,  7,  2,  2,  7,  1,  -3,  //
        -3, 1,  2,  11, 11, 2,  1,  -3,  //
        -3, 1,  2,  11, 11, 2,  1,  -3,  //
        -3, 1,  7,  4,  4,  7,  1,  -3,  //
        -3, 5,  1,  2,  2,  1,  5,  -3,  //
        1,  -3, -3, -3, -3, -3, -3, 1};

    // White tables by square (a1 = 0); a black man on s takes the white value of s ^ 56.
    static constexpr Table PAWN_TABLE = evaluation_detail::bySquare(PAWN_DIAGRAM);
    static constexpr Table KNIGHT_TABLE = evaluation_detail::bySquare(KNIGHT_DIAGRAM);
    static constexpr Table BISHOP_TABLE = evaluation_detail::bySquare(BISHOP_DIAGRAM);

    // Kings carry no material in the score.
    static constexpr int MATERIAL[16] = {0, 100, 310, 0, 0, 325, 510, 900,
                                         0, 100, 310, 0, 0, 325, 510, 900};

    // Table value of a man of the given code on a square, its own colour's table; 0 for kings,
    // rooks, queens and the unused codes.
    static constexpr std::array<std::array<int8_t, 64>, 16> SQUARE_VALUE = [] {
        std::array<std::array<int8_t, 64>, 16> v{};
        for (int sq = 0; sq < 64; ++sq) {
            v[1][sq] = PAWN_TABLE[sq];
            v[2][sq] = KNIGHT_TABLE[sq];
            v[5][sq] = BISHOP_TABLE[sq];
            v[9][sq] = PAWN_TABLE[sq ^ 56];
            v[10][sq] = KNIGHT_TABLE[sq ^ 56];
            v[13][sq] = BISHOP_TABLE[sq ^ 56];
        }
        return v;
    }();

    // Material plus table value: what a man of the code on the square adds to its side's score.
    static constexpr std::array<std::array<int16_t, 64>, 16> MAN_VALUE = [] {
        std::array<std::array<int16_t, 64>, 16> v{};
        for (int code = 0; code < 16; ++code)
            for (int sq = 0; sq < 64; ++sq) v[code][sq] = int16_t(MATERIAL[code] + SQUARE_VALUE[code][sq]);
        return v;
    }();

    // Castling terms, each from the point of view of the side concerned.
    static constexpr int CASTLE_KING_SIDE_BONUS = 25;
    static constexpr int CASTLE_QUEEN_SIDE_BONUS = 20;
    // A king leaving its square while its side holds a right; 15 whether one or both rights go.
    static constexpr int KING_MOVE_PENALTY = 15;
    // A rook leaving (or captured on) its corner while the corner's right is held.
    static constexpr int QUEEN_ROOK_PENALTY = 12;
    static constexpr int KING_ROOK_PENALTY = 15;

    // The material and table sum of the board, white men adding and black subtracting, without any
    // castling term; setPosition negates it when black is to move.
    static int whiteScore(const Board& board);
};

}  // namespace orrendal
