#include "search/strong/TimeKeeper.h"

#include <algorithm>

#include "core/Moves.h"

namespace orrendal::strong {

namespace {

// Hundredths throughout.
constexpr int64_t UNIT = 100;
// A new iteration begins only while this share of the scaled soft limit is unused: the next one
// costs about as much as all before it together, and one begun later would end far beyond it.
constexpr int64_t ITERATION_SHARE = 55;
// A best move that has stayed for STABLE_ITERATIONS iterations leaves this much of the time.
constexpr int64_t STABLE_FACTOR = 80;
// The stretch of a recent change of the best move fades by a quarter each iteration.
constexpr int INSTABILITY_FADE_NUM = 3;
constexpr int INSTABILITY_FADE_DEN = 4;
// A score that drops stretches the time by up to this much, one hundredth a centipawn.
constexpr int64_t MAX_DROP_STRETCH = 60;
// The nodes' rule from this depth on (the first iterations are too small to tell): the time runs
// from NODE_FACTOR_BASE (every node in the best move) to NODE_FACTOR_BASE + NODE_FACTOR_RANGE
// (none in it), since a best move that takes most of the effort is rarely overturned.
constexpr int NODE_RULE_DEPTH = 6;
constexpr int64_t NODE_FACTOR_BASE = 60;
constexpr int64_t NODE_FACTOR_RANGE = 120;
// The soft limit is never stretched past this share of the hard one.
constexpr int64_t HARD_SHARE = 80;

}  // namespace

void TimeKeeper::start() {
    scaledSoft = NO_LIMIT;
    lastMove = NO_MOVE;
    lastScore = 0;
    stable = 0;
    instability = 0;
}

bool TimeKeeper::keepGoing(int depth, int32_t bestMove, int score, int bestShare, int64_t elapsed, int64_t soft,
                           int64_t hard) {
    if (bestMove == lastMove) {
        ++stable;
    } else {
        if (lastMove != NO_MOVE) instability += INSTABILITY_STEP;
        stable = 0;
    }
    const int drop = lastMove == NO_MOVE ? 0 : lastScore - score;
    lastMove = bestMove;
    lastScore = score;
    if (soft == NO_LIMIT) {
        scaledSoft = NO_LIMIT;
        return true;
    }

    int64_t factor = UNIT * UNIT * UNIT;
    factor = factor * (UNIT + instability) / UNIT;
    if (stable >= STABLE_ITERATIONS) factor = factor * STABLE_FACTOR / UNIT;
    if (drop > 0) factor = factor * (UNIT + std::min<int64_t>(drop, MAX_DROP_STRETCH)) / UNIT;
    if (depth >= NODE_RULE_DEPTH) {
        const int64_t share = std::clamp(bestShare, 0, 1000);
        factor = factor * (NODE_FACTOR_BASE + (1000 - share) * NODE_FACTOR_RANGE / 1000) / UNIT;
    }
    instability = instability * INSTABILITY_FADE_NUM / INSTABILITY_FADE_DEN;

    // The factor is in millionths: soft * factor / 10^6 without overflow for clocks up to a day.
    scaledSoft = soft / UNIT * factor / (UNIT * UNIT) + soft % UNIT * factor / (UNIT * UNIT * UNIT);
    if (hard != NO_LIMIT) scaledSoft = std::min(scaledSoft, hard * HARD_SHARE / UNIT);
    return elapsed < scaledSoft * ITERATION_SHARE / UNIT;
}

}  // namespace orrendal::strong
