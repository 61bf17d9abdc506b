#include "search/TimeBudget.h"

#include <algorithm>
#include <limits>

namespace orrendal {

namespace {
constexpr int64_t INT_MAX32 = std::numeric_limits<int32_t>::max();
// Far beyond any clock, small enough that no sum below overflows.
constexpr int64_t HUGE_TIME = int64_t{1} << 50;
}  // namespace

TimeBudget TimeBudget::plan(int64_t remaining, int64_t increment, int64_t movesToGo,
                            int64_t margin) {
    remaining = std::clamp<int64_t>(remaining, 0, HUGE_TIME);
    increment = std::clamp<int64_t>(increment, 0, HUGE_TIME);
    margin = std::clamp<int64_t>(margin, 0, HUGE_TIME);
    const bool suddenDeath = movesToGo <= 0 && increment < margin;
    const int64_t moves = movesToGo > 0 ? std::min(movesToGo, HUGE_TIME)
                          : suddenDeath ? MOVES_IN_SUDDEN_DEATH
                                        : MOVES_WITH_INCREMENT;
    // What may be spent before the GUI's flag falls, the margin kept back.
    const int64_t usable = std::max<int64_t>(remaining - margin, 0);
    // What the plan shares out; the reserve of a sudden-death clock shrinks with it, half of it
    // at most, so that the moves are never planned on nothing.
    const int64_t shared =
        suddenDeath ? remaining - std::min(remaining / 2, SUDDEN_DEATH_RESERVE) : remaining;

    int64_t target = shared / moves + increment / 2;
    if (target < FLOOR_TARGET) {
        // The floor only as far as every move still to go can be paid for at that rate.
        const int64_t sustainable = std::max<int64_t>(shared - margin, 0) / moves + increment;
        target = std::max(target, std::min(FLOOR_TARGET, sustainable));
    }
    int64_t max = 2 * target;

    // The last move of a period may spend all that is usable, since the clock is renewed after
    // it; otherwise at most half of it, plus the increment that the move brings back, so that
    // one long search never leaves the rest of the game to be played on nothing.
    const int64_t cap = moves == 1 ? usable : std::min(usable, usable / 2 + increment);
    max = std::min(max, cap);
    target = std::min(target, max);
    return {static_cast<int32_t>(std::clamp<int64_t>(target, 1, INT_MAX32)),
            static_cast<int32_t>(std::clamp<int64_t>(max, 1, INT_MAX32))};
}

}  // namespace orrendal
