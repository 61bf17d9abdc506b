// The time one move may take, planned from the clock so that the game can always be finished.
#pragma once

#include <cstdint>

namespace orrendal {

struct TimeBudget {
    // What is kept back on every move for the time between the GUI's clock and the engine's
    // reading of it: the pipe both ways, waking the threads, the search noticing its limit
    // (it looks at the clock every few thousand nodes) and the GUI's own handling. Over 6000
    // moves of 10 s + 0.1 s games under xboard, six games at once on a machine with a load
    // average near 28, xboard never saw a move come more than 13 ms after its planned maximum.
    static constexpr int64_t DEFAULT_MARGIN = 50;
    // Below this target a search sees little; the clock pays for it only where it can.
    static constexpr int64_t FLOOR_TARGET = 200;
    // The moves that a clock without a move count has to last, when each move brings back an
    // increment; without one (or with one too small to pay for a move's overhead) the game may go
    // on for a hundred moves, and each of them costs milliseconds however fast it is played, so
    // the plan is for more moves and part of the clock is kept as a reserve to play them on.
    static constexpr int64_t MOVES_WITH_INCREMENT = 30;
    static constexpr int64_t MOVES_IN_SUDDEN_DEATH = 40;
    static constexpr int64_t SUDDEN_DEATH_RESERVE = 2000;

    // The soft limit (no new iteration is begun after half of it) and the hard one, in ms.
    int32_t target;
    int32_t max;

    // remaining: the mover's clock; increment: what each move adds back once it is made;
    // movesToGo: the moves that the remaining time must last before it is renewed, 0 when it
    // must last the game. Both limits are at least 1 ms: a negative or zero limit would mean
    // no limit at all to the search, and the maximum never leaves less than margin on the
    // clock (once the clock is down to the margin, the move is made at once).
    static TimeBudget plan(int64_t remaining, int64_t increment, int64_t movesToGo,
                           int64_t margin = DEFAULT_MARGIN);
};

}  // namespace orrendal
