// Colour and piece codes, their text forms and material values.
#pragma once

#include <cstdint>

namespace orrendal {

inline constexpr int WHITE = 0;
inline constexpr int BLACK = 1;
// Neither side: the colour of an engine that plays none, or of a clock when none runs.
inline constexpr int NO_SIDE = -1;

class Pieces {
public:
    static constexpr int WHITE = orrendal::WHITE;
    static constexpr int BLACK = orrendal::BLACK;

    static constexpr int EMPTY = 0;
    static constexpr int PAWN = 1, KNIGHT = 2, KING = 3, BISHOP = 5, ROOK = 6, QUEEN = 7;

    static constexpr int WHITE_PAWN = 1, WHITE_KNIGHT = 2, WHITE_KING = 3;
    static constexpr int WHITE_BISHOP = 5, WHITE_ROOK = 6, WHITE_QUEEN = 7;
    static constexpr int BLACK_PAWN = 9, BLACK_KNIGHT = 10, BLACK_KING = 11;
    static constexpr int BLACK_BISHOP = 13, BLACK_ROOK = 14, BLACK_QUEEN = 15;

    // Indexed by piece code; codes 4, 8 and 12 never stand on the board.
    static constexpr const char* NAME[16] = {"-", "P", "N", "K", "?", "B", "R", "Q",
                                             "?", "p", "n", "k", "?", "b", "r", "q"};
    static constexpr const char* UPPER_NAME[16] = {"-", "P", "N", "K", "?", "B", "R", "Q",
                                                   "?", "P", "N", "K", "?", "B", "R", "Q"};
    static constexpr const char* LONG_NAME[16] = {
        "none",       "white pawn",   "white knight", "white king",  "",           "white bishop",
        "white rook", "white queen",  "",             "black pawn",  "black knight", "black king",
        "",           "black bishop", "black rook",   "black queen"};
    // The king's 2^14 outweighs any sum of other men, so a king capture dominates every exchange.
    static constexpr int MATERIAL_VALUE[16] = {0, 100, 310, 16384, 0, 325, 510, 900,
                                               0, 100, 310, 16384, 0, 325, 510, 900};

    // Throws std::invalid_argument for anything but the twelve FEN letters.
    static int parse(char letter);

    static constexpr int color(int colour, int type) { return (colour << 3) | type; }
    static constexpr int getColor(int piece) { return piece >> 3; }
    static constexpr int getType(int piece) { return piece & 7; }
    static constexpr bool isPawn(int piece) { return (piece & 7) == PAWN; }
    static constexpr bool isSlider(int piece) { return (piece & 4) != 0; }
};

}  // namespace orrendal
