#include "game/SuddenDeathTimeControl.h"

namespace orrendal {

SuddenDeathTimeControl::SuddenDeathTimeControl(int32_t timeLimit) : timeLimit(timeLimit) { reset(); }

std::string SuddenDeathTimeControl::toString() const { return std::to_string(timeLimit / 1000); }

std::string SuddenDeathTimeControl::getName() const { return "sudden death"; }

void SuddenDeathTimeControl::resetLocked() { timeLeft[WHITE] = timeLeft[BLACK] = timeLimit; }

int32_t SuddenDeathTimeControl::targetTimeLocked(int32_t t) const { return t / MOVES_WHEN_UNKNOWN; }

int32_t SuddenDeathTimeControl::maxTimeLocked(int32_t t) const {
    // With little time left a tenth would be too short to find any sensible move.
    if (t / 10 < 1000 && t > 5000) return 1000;
    return t / 10;
}

}  // namespace orrendal
