// A chess position as FEN and EPD describe it, with the EPD operations; read once, then unchanged.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Squares.h"

namespace orrendal {

class Board;

class Position {
public:
    // Bits of `opcodes`.
    static constexpr int ACD = 1, ACS = 2, ACN = 4, BM = 8, AM = 16, CE = 32, DM = 64, PV = 128, ID = 256;

    std::array<int8_t, 64> piece{};
    int side = 0;
    int cr = 0;
    int ep = NO_SQUARE;
    int idle = 0;
    int ply = 0;
    int depth = 0;     // acd
    int64_t time = 0;  // acs, in milliseconds
    int64_t nodes = 0; // acn
    std::vector<std::string> bestMoves;   // bm, as written
    std::vector<std::string> avoidMoves;  // am, as written
    std::vector<std::string> pv;          // pv, as written
    int score = 0;     // ce, on the internal score scale
    int mateCount = 0; // dm
    std::string id;
    int opcodes = 0;

    // Numbers the positions made in this process, for their default ids. Positions are made on more
    // than one thread.
    static inline std::atomic<int> ticker{0};

    // The start position; INITIAL refers to initial(), which is safe to call during static
    // initialisation of other sources as well.
    static const Position& INITIAL;
    static const Position& initial();
    static constexpr const char* INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

    // An empty position; takes the next number from the ticker.
    Position();

    // Reads a FEN or EPD line; throws std::invalid_argument with the reason.
    static Position fromText(const std::string& text);
    // A snapshot of the board's men and current record, without operations.
    static Position fromBoard(const Board& board);

    // Six-field FEN when no operation is present, otherwise EPD with every present operation.
    std::string toString() const;

    // The id a position gets when its text names none.
    std::string defaultId() const;

private:
    int number;
};

}  // namespace orrendal
