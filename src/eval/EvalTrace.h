// What a traced evaluation records: the linear coefficients of every weight, and its nonlinear parts.
#pragma once

#include <cstdint>

#include "eval/EvalTerms.h"

namespace orrendal {

// The evaluation is, before tapering, sum(coefficient[i] * weight[i]) in each phase, plus the two
// kings' danger penalties, then tapered by the phase and scaled:
//   mg = sum coefficient[i] * weight[i].mg + penalty for white's king's danger (mg) - black's
//   eg = the same with .eg
//   white's score = (mg * phase + eg * (24 - phase)) * scale / (24 * 64), one integer division
//   (Evaluator::taper), negated when black is to move and kept within +-(SCORE_LIMIT - 1).
// A coefficient is the count for white minus the count for black, the same in both phases; the
// danger terms have no coefficient of their own: their counts are kept per king in `danger`, and
// their sum with the weights goes through Evaluator::dangerPenalty.
struct EvalTrace {
    int16_t coefficient[EvalTerms::WEIGHT_COUNT];
    // Per king (0 white's, 1 black's): how often each danger term counts against it, indexed from
    // EvalTerms::DANGER_FIRST.
    int16_t danger[2][EvalTerms::DANGER_COUNT];
    int phase;  // 0 (bare kings and pawns) to 24 (all pieces on)
    int scale;  // the drawish endings' factor in 64ths (64: none)
    int side;   // side to move
    int score;  // what the evaluation returned, side to move's view
};

}  // namespace orrendal
