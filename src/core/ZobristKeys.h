// The 64-bit hash keys of positions, identical in every run so that keys and searches reproduce.
#pragma once

#include <array>
#include <cstdint>

#include "core/Squares.h"

namespace orrendal {

class Board;

class ZobristKeys {
public:
    using SquareKeys = std::array<uint64_t, 64>;

    // XORed in when black is to move.
    static const uint64_t SIDE;
    // Indexed by the whole castling-rights value, so a change swaps the old value's key for the new.
    static const std::array<uint64_t, 16> CASTLING_RIGHTS;
    static const SquareKeys EP_SQUARE;
    // The en-passant square's part of a key, nothing where no capture is open.
    static uint64_t epKey(int epSquare) { return epSquare == NO_SQUARE ? 0 : EP_SQUARE[epSquare]; }
    // Piece keys indexed by piece code, then square; the rows of codes 0, 4, 8 and 12 are zero.
    static const std::array<SquareKeys, 16> PIECE;

    static const SquareKeys& WHITE_PAWN;
    static const SquareKeys& WHITE_KNIGHT;
    static const SquareKeys& WHITE_KING;
    static const SquareKeys& WHITE_BISHOP;
    static const SquareKeys& WHITE_ROOK;
    static const SquareKeys& WHITE_QUEEN;
    static const SquareKeys& BLACK_PAWN;
    static const SquareKeys& BLACK_KNIGHT;
    static const SquareKeys& BLACK_KING;
    static const SquareKeys& BLACK_BISHOP;
    static const SquareKeys& BLACK_ROOK;
    static const SquareKeys& BLACK_QUEEN;

    // One XOR per castling move: side key, king from and to, rook from and to; indexed like
    // Castling::RULES.
    static const std::array<uint64_t, 4> CASTLING_MOVES;
    static const uint64_t WKSC;
    static const uint64_t WQSC;
    static const uint64_t BKSC;
    static const uint64_t BQSC;

    // The key of the board's position computed from scratch.
    static uint64_t createKey(const Board& board);
};

}  // namespace orrendal
