// The strong style's tapered evaluation: one per search thread, which owns its pawn cache.
#pragma once

#include <cstdint>

#include "core/Board.h"
#include "eval/EvalTrace.h"
#include "eval/PawnCache.h"

namespace orrendal {

class Evaluator {
public:
    // Full phase: every minor counts 1, a rook 2, a queen 4, as in the start position.
    static constexpr int MAX_PHASE = 24;
    // The scale factor when no drawish ending scales the score.
    static constexpr int NORMAL_SCALE = 64;
    // No score of this evaluation reaches this far, so it never looks like a mate score.
    static constexpr int SCORE_LIMIT = 20000;

    // Allocates the pawn cache; evaluating never allocates.
    Evaluator() = default;
    Evaluator(const Evaluator&) = delete;
    Evaluator& operator=(const Evaluator&) = delete;
    Evaluator(Evaluator&&) = default;
    Evaluator& operator=(Evaluator&&) = default;

    // Centipawns from the side to move's point of view, the tempo included, within +-SCORE_LIMIT.
    int evaluate(const Board& board);
    // The same score, recording the linear coefficients and the nonlinear parts (EvalTrace). The
    // trace is filled from scratch; the pawn cache is neither read nor written.
    int trace(const Board& board, EvalTrace& trace);
    template <bool Trace>
    int run(const Board& board, EvalTrace* trace);

    // Forgets the pawn structures seen before (a new game).
    void clear() { pawns.clear(); }

    // Whether the side has a knight, bishop, rook or queen (a null move is safe only then).
    static bool hasNonPawnMaterial(const Board& board, int side) {
        return (side == WHITE ? board.noWhiteNonPawns : board.noBlackNonPawns) != 0;
    }
    // 0 (pawns and kings only) to MAX_PHASE (all pieces, or more after promotions).
    static int phase(const Board& board);

    // The pieces of the nonlinear parts, for the trace's readers.
    // A king's danger units (mg, eg) turned into the penalty (mg, eg) the king's side pays.
    static int dangerPenaltyMg(int units) {
        if (units <= 0) return 0;
        const int u = units < DANGER_CAP ? units : DANGER_CAP;
        return u * u / DANGER_DIVISOR;
    }
    static int dangerPenaltyEg(int units) { return units > 0 ? units / 8 : 0; }
    // White's score from the two halves: blended by the phase, then scaled (a drawish ending
    // scales the whole score, so that a bare minor is worth nothing in any phase).
    static int taper(int mg, int eg, int phase, int scale) {
        return (mg * phase + eg * (MAX_PHASE - phase)) * scale / (MAX_PHASE * NORMAL_SCALE);
    }
    // The score a trace gives with the current weights (the kings' danger and the scale applied
    // as the evaluation applies them): white's view, before the side to move and the limit, so
    // that the tuner and the tests compute exactly what evaluate does.
    static int scoreOf(const EvalTrace& trace);

private:
    static constexpr int DANGER_CAP = 1200;
    static constexpr int DANGER_DIVISOR = 720;

    PawnCache pawns;
};

// Both forms live in Evaluator.cpp.
template <>
int Evaluator::run<false>(const Board& board, EvalTrace* trace);
template <>
int Evaluator::run<true>(const Board& board, EvalTrace* trace);

inline int Evaluator::evaluate(const Board& board) { return run<false>(board, nullptr); }
inline int Evaluator::trace(const Board& board, EvalTrace& trace) { return run<true>(board, &trace); }

}  // namespace orrendal
