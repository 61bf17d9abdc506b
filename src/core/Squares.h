// Square numbering (a1 = 0 ... h8 = 63), square names and the line geometry of square pairs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orrendal {

inline constexpr int NO_SQUARE = -1;

class Squares {
public:
    static constexpr int NO_SQUARE = orrendal::NO_SQUARE;

    // clang-format off
    static constexpr int A1 = 0,  B1 = 1,  C1 = 2,  D1 = 3,  E1 = 4,  F1 = 5,  G1 = 6,  H1 = 7;
    static constexpr int A2 = 8,  B2 = 9,  C2 = 10, D2 = 11, E2 = 12, F2 = 13, G2 = 14, H2 = 15;
    static constexpr int A3 = 16, B3 = 17, C3 = 18, D3 = 19, E3 = 20, F3 = 21, G3 = 22, H3 = 23;
    static constexpr int A4 = 24, B4 = 25, C4 = 26, D4 = 27, E4 = 28, F4 = 29, G4 = 30, H4 = 31;
    static constexpr int A5 = 32, B5 = 33, C5 = 34, D5 = 35, E5 = 36, F5 = 37, G5 = 38, H5 = 39;
    static constexpr int A6 = 40, B6 = 41, C6 = 42, D6 = 43, E6 = 44, F6 = 45, G6 = 46, H6 = 47;
    static constexpr int A7 = 48, B7 = 49, C7 = 50, D7 = 51, E7 = 52, F7 = 53, G7 = 54, H7 = 55;
    static constexpr int A8 = 56, B8 = 57, C8 = 58, D8 = 59, E8 = 60, F8 = 61, G8 = 62, H8 = 63;
    // clang-format on

    static constexpr const char* NAME[64] = {
        "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2",
        "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3", "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4",
        "a5", "b5", "c5", "d5", "e5", "f5", "g5", "h5", "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6",
        "a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7", "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8"};

    // Pair tables, indexed by from * 64 + to.
    // DIR_4: 1 same rank, 2 same file, 3 same a1-h8 diagonal, 4 same h1-a8 diagonal, 0 otherwise.
    static const std::array<int8_t, 4096> DIR_4;
    // DIR_8: the signed square step leading from `from` towards `to`, 0 when not aligned.
    static const std::array<int8_t, 4096> DIR_8;
    // BETWEEN: the squares strictly between two aligned squares.
    static const std::array<uint64_t, 4096> BETWEEN;
    // DISTANCE: king distance.
    static const std::array<uint8_t, 4096> DISTANCE;

    // Rays from a square (excluded) to the edge; up is towards rank 8, right towards file h.
    static const std::array<uint64_t, 64> UP;          // +8
    static const std::array<uint64_t, 64> DOWN;        // -8
    static const std::array<uint64_t, 64> RIGHT;       // +1
    static const std::array<uint64_t, 64> LEFT;        // -1
    static const std::array<uint64_t, 64> UP_RIGHT;    // +9
    static const std::array<uint64_t, 64> DOWN_RIGHT;  // -7
    static const std::array<uint64_t, 64> DOWN_LEFT;   // -9
    static const std::array<uint64_t, 64> UP_LEFT;     // +7

    static constexpr int file(int square) { return square & 7; }
    static constexpr int rank(int square) { return square >> 3; }

    // "-" for NO_SQUARE; throws std::invalid_argument for any other value outside 0..63.
    static std::string toString(int square);

    // Reads the square written at `index` of `text`; "-" gives NO_SQUARE. Throws std::out_of_range
    // when `index` is outside the text and std::invalid_argument for a malformed square.
    static int parse(const std::string& text, int index);
};

}  // namespace orrendal
