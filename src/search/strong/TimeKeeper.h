// How long the strong searcher thinks about one move: the clock's target (planned from the time
// left, the increment and the moves to go), scaled at the end of every iteration by how settled
// the search is, within the clock's maximum, which the node clock keeps as the hard stop.
#pragma once

#include <cstdint>

namespace orrendal::strong {

class TimeKeeper {
public:
    static constexpr int64_t NO_LIMIT = INT64_MAX;

    // As a search begins.
    void start();

    // Called after each finished iteration: whether another one is worth beginning at elapsed
    // milliseconds. bestMove and score are the iteration's; bestShare is the part of the
    // iteration's nodes, in thousandths, that went into the best move. soft is the time the move
    // should take when nothing unusual happens, hard the time at which the search is stopped
    // (NO_LIMIT for none); both are read afresh each time, since a ponder hit restarts the clock.
    bool keepGoing(int depth, int32_t bestMove, int score, int bestShare, int64_t elapsed, int64_t soft,
                   int64_t hard);

    // The soft limit as the last iteration scaled it.
    int64_t getScaledSoft() const { return scaledSoft; }

    // A new best move stretches the time by this much (in hundredths) for the iterations after it,
    // falling back as the move stays.
    static constexpr int INSTABILITY_STEP = 35;
    // Iterations a best move must last before its stability starts to shrink the time.
    static constexpr int STABLE_ITERATIONS = 4;

private:
    int64_t scaledSoft = NO_LIMIT;
    int32_t lastMove = 0;
    int lastScore = 0;
    int stable = 0;
    int instability = 0;
};

}  // namespace orrendal::strong
