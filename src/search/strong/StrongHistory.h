// What the strong searcher learns from its cut-offs: quiet moves by side and squares, captures by
// mover, square and victim, quiet moves after the moves one and two plies back, and the reply that
// refuted each move.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/Moves.h"

namespace orrendal::strong {

// A table entry of the histories: a signed 16-bit value kept within plus or minus its limit.
using HistoryValue = int16_t;

// The bounded gravity rule: an entry moves towards the bonus's sign by the bonus, less the share
// of itself that the bonus is of the limit, so that it never leaves [-limit, limit] and a long-held
// value gives way faster the larger it is.
template <int LIMIT>
inline void gravity(HistoryValue& entry, int bonus) {
    static_assert(LIMIT <= 32767);
    const int clamped = bonus > LIMIT ? LIMIT : bonus < -LIMIT ? -LIMIT : bonus;
    entry = static_cast<HistoryValue>(entry + clamped - entry * std::abs(clamped) / LIMIT);
}

// The piece and destination of a move (piece code * 64 + to square): the index of the tables
// that remember moves by what moved where. Code 0 (no man) stands for a null move.
inline int pieceTo(int32_t move) { return (Moves::getPiece(move) << 6) | Moves::getTo(move); }
inline constexpr int PIECE_TO = 16 * 64;

struct StrongHistory {
    static constexpr int QUIET_LIMIT = 16384;
    static constexpr int CAPTURE_LIMIT = 16384;
    static constexpr int CONTINUATION_LIMIT = 16384;

    // Butterfly: side to move, from-to.
    HistoryValue quiet[2][4096];
    // Captures: moving piece and destination, captured piece type.
    HistoryValue capture[PIECE_TO][8];
    // Continuation: the move before (piece-to, null moves at 0), this move (piece-to).
    HistoryValue continuation[PIECE_TO][PIECE_TO];
    // The last quiet move that refuted the move of a piece-to.
    int32_t counter[PIECE_TO];

    void clear() {
        std::memset(quiet, 0, sizeof quiet);
        std::memset(capture, 0, sizeof capture);
        std::memset(continuation, 0, sizeof continuation);
        for (int32_t& m : counter) m = NO_MOVE;
    }

    int quietScore(int side, int32_t move) const { return quiet[side][Moves::getFromTo(move)]; }
    int captureScore(int32_t move) const { return capture[pieceTo(move)][Moves::getCaptured(move) & 7]; }

    void updateQuiet(int side, int32_t move, int bonus) {
        gravity<QUIET_LIMIT>(quiet[side][Moves::getFromTo(move)], bonus);
    }
    void updateCapture(int32_t move, int bonus) {
        gravity<CAPTURE_LIMIT>(capture[pieceTo(move)][Moves::getCaptured(move) & 7], bonus);
    }
};

}  // namespace orrendal::strong
