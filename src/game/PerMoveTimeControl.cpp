/*
 * Gives a side the same allowance for each move by overwriting its stored time left instead of
 * adding to it.
 */
#include "game/PerMoveTimeControl.h"

namespace orrendal {

PerMoveTimeControl::PerMoveTimeControl(int32_t timePerMove) : timePerMove(timePerMove) { reset(); }

std::string PerMoveTimeControl::toString() const {
    std::string text = "<";
    text += std::to_string(timePerMove / 1000);
    return text;
}

std::string PerMoveTimeControl::getName() const { return "time per move"; }

void PerMoveTimeControl::resetLocked() { timeLeft[WHITE] = timeLeft[BLACK] = timePerMove; }

// Runs after the base class has charged the mover, so the charge is overwritten: 30000 less 12000
// used is 18000, then 30000 again.
void PerMoveTimeControl::moveDoneLocked(int, bool) { timeLeft[WHITE] = timeLeft[BLACK] = timePerMove; }

void PerMoveTimeControl::moveUnDoneLocked(int side, bool) { timeLeft[side] = timePerMove; }

int32_t PerMoveTimeControl::targetTimeLocked(int32_t) const { return timePerMove; }

// A margin below the allowance, so that the move arrives before the flag falls.
int32_t PerMoveTimeControl::maxTimeLocked(int32_t) const {
    // An allowance of 30000 gives 29750.
    return static_cast<int32_t>(int64_t{timePerMove} - 250);
}

}  // namespace orrendal
