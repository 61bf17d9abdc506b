#include "game/IncrementalTimeControl.h"

namespace orrendal {

IncrementalTimeControl::IncrementalTimeControl(int32_t timeLimit, int32_t increase)
    : timeLimit(timeLimit), increase(increase) {
    reset();
}

std::string IncrementalTimeControl::toString() const {
    return std::to_string(timeLimit / 1000) + "+" + std::to_string(increase / 1000);
}

std::string IncrementalTimeControl::getName() const { return "incremental"; }

int32_t IncrementalTimeControl::getMovesDone() const {
    std::lock_guard lock(guard);
    return mvs;
}

void IncrementalTimeControl::resetLocked() {
    timeLeft[WHITE] = timeLeft[BLACK] = timeLimit;
    mvs = 0;
}

void IncrementalTimeControl::moveDoneLocked(int side, bool clockRan) {
    // The game's first move is not timed, so it earns no increment.
    if (clockRan && mvs != 0) timeLeft[side] = static_cast<int32_t>(int64_t{timeLeft[side]} + increase);
    ++mvs;
}

void IncrementalTimeControl::moveUnDoneLocked(int side, bool clockRan) {
    // The player whose move is taken back gives back the increment that move earned.
    if (clockRan && mvs - 1 != 0) timeLeft[side] = static_cast<int32_t>(int64_t{timeLeft[side]} - increase);
    --mvs;
}

int32_t IncrementalTimeControl::targetTimeLocked(int32_t t) const {
    return static_cast<int32_t>(int64_t{t / 25} + increase);
}

int32_t IncrementalTimeControl::maxTimeLocked(int32_t t) const {
    int64_t max = int64_t{t / 10} + increase;
    if (max < 1000 && t > 5000) return 1000;
    return static_cast<int32_t>(max);
}

}  // namespace orrendal
