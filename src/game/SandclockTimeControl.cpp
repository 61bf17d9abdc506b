/*
 * Moves time between the two sides: whatever a stopped clock charges to one is credited to the
 * other.
 */
#include "game/SandclockTimeControl.h"

namespace orrendal {

SandclockTimeControl::SandclockTimeControl(int32_t initialSand) : initialSand(initialSand) { reset(); }

std::string SandclockTimeControl::toString() const {
    std::string text = "*";
    text += std::to_string(initialSand / 1000);
    return text;
}

std::string SandclockTimeControl::getName() const { return "sandglass"; }

int32_t SandclockTimeControl::stopLocked() {
    // Read before the base call, which sets running to NO_SIDE. From 90000 each, a stop after
    // 10000 leaves 80000 and 100000.
    int other = running ^ 1;
    int32_t e = TimeControl::stopLocked();
    // The sand that ran out of one glass runs into the other.
    timeLeft[other] = static_cast<int32_t>(int64_t{timeLeft[other]} + e);
    return e;
}

void SandclockTimeControl::resetLocked() { timeLeft[WHITE] = timeLeft[BLACK] = initialSand; }

int32_t SandclockTimeControl::targetTimeLocked(int32_t t) const { return t / 2; }

int32_t SandclockTimeControl::maxTimeLocked(int32_t t) const {
    int64_t max = int64_t{t} - 5000;
    // Below 5000 the larger margin would give a negative limit, so only 50 is held back: 4000
    // gives 3950.
    if (max < 0) max = int64_t{t} - 50;
    return static_cast<int32_t>(max);
}

}  // namespace orrendal
