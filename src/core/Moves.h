// The 32-bit move word that every subsystem stores and passes, its validity tests and its notation.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orrendal {

class Board;

// Bits 0-5 to, 6-11 from, 12-15 moving piece, 16-19 captured piece, 20-23 promotion piece.
inline constexpr int32_t MOVE_CASTLE = 0x1000000;
inline constexpr int32_t MOVE_EN_PASSANT = 0x2000000;
// A castling word names the king's squares; the rook's move is implied.
inline constexpr int32_t CASTLE_WHITE_KING_SIDE = 0x1003106;
inline constexpr int32_t CASTLE_WHITE_QUEEN_SIDE = 0x1003102;
inline constexpr int32_t CASTLE_BLACK_KING_SIDE = 0x100BF3E;
inline constexpr int32_t CASTLE_BLACK_QUEEN_SIDE = 0x100BF3A;
inline constexpr int32_t NO_MOVE = -1;

class Moves {
public:
    static constexpr int32_t MOVE_CASTLE = orrendal::MOVE_CASTLE;
    static constexpr int32_t MOVE_EN_PASSANT = orrendal::MOVE_EN_PASSANT;
    static constexpr int32_t CASTLE_WHITE_KING_SIDE = orrendal::CASTLE_WHITE_KING_SIDE;
    static constexpr int32_t CASTLE_WHITE_QUEEN_SIDE = orrendal::CASTLE_WHITE_QUEEN_SIDE;
    static constexpr int32_t CASTLE_BLACK_KING_SIDE = orrendal::CASTLE_BLACK_KING_SIDE;
    static constexpr int32_t CASTLE_BLACK_QUEEN_SIDE = orrendal::CASTLE_BLACK_QUEEN_SIDE;
    static constexpr int32_t NO_MOVE = orrendal::NO_MOVE;

    // Room for every move of any position plus what a caller keeps in front of it.
    static constexpr int MAX_MOVES = 512;

    static constexpr int getTo(int32_t move) { return move & 63; }
    static constexpr int getFrom(int32_t move) { return (move >> 6) & 63; }
    static constexpr int getPiece(int32_t move) { return (move >> 12) & 15; }
    static constexpr int getCaptured(int32_t move) { return (move >> 16) & 15; }
    static constexpr int getPromotion(int32_t move) { return (move >> 20) & 15; }
    // to + 64 * from, the index of from-to tables of 4096 entries.
    static constexpr int getFromTo(int32_t move) { return move & 0xFFF; }
    static constexpr bool isCapture(int32_t move) { return (move & 0xF0000) != 0; }
    static constexpr bool isPromotion(int32_t move) { return (move & 0xFFFFFF) > 0xFFFFF; }
    static constexpr bool isCastle(int32_t move) { return (move & MOVE_CASTLE) != 0; }
    static constexpr bool isEnPassant(int32_t move) { return (move & MOVE_EN_PASSANT) != 0; }

    static constexpr int32_t make(int from, int to, int piece, int captured = 0, int promotion = 0) {
        return to | (from << 6) | (piece << 12) | (captured << 16) | (promotion << 20);
    }

    // Whether a stored word (from the table or a killer slot) fits the position pseudo-legally.
    static bool isValid(int32_t move, const Board& board);
    // For a side in check: whether the move can answer the check (pins not tested).
    static bool isLegalBeingChecked(int32_t move, const Board& board);
    // For a side not in check: whether the move keeps the own king safe, short of making it.
    static bool isLegalNotBeingChecked(int32_t move, const Board& board);

    // SAN with "+", "#" or, for a move the position refuses, "$"; 0 is "=0=", NO_MOVE "=/=".
    static std::string toSan(int32_t move, Board& board);
    // Coordinates: e2e4, e7e8Q, castling as the king's move.
    static std::string toAn(int32_t move);
    // The moves in SAN from the board's position, optionally numbered; the board ends as it began.
    static std::string toPvString(std::span<const int32_t> moves, Board& board, bool withNumbers);

    // Reads SAN or coordinates; throws std::invalid_argument with the reason the move cannot be
    // played. The board is unchanged either way.
    static int32_t parse(const std::string& text, Board& board);
    static int32_t create(int from, int to, int promotion, const Board& board);
    static bool looksLikeAMove(const std::string& text);

private:
    // The position tests of isValid without its screening of malformed words; create relies on it
    // to reach its more precise messages.
    static bool isValidWord(int32_t move, const Board& board);
};

}  // namespace orrendal
