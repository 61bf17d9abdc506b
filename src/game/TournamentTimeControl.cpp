#include "game/TournamentTimeControl.h"

namespace orrendal {

TournamentTimeControl::TournamentTimeControl(int32_t moveLimit, int32_t timeLimit)
    : moveLimit(moveLimit), timeLimit(timeLimit) {
    reset();
}

std::string TournamentTimeControl::toString() const {
    return std::to_string(moveLimit) + "/" + std::to_string(timeLimit / 1000);
}

std::string TournamentTimeControl::getName() const { return "tournament"; }

int32_t TournamentTimeControl::getPliesDone() const {
    std::lock_guard lock(guard);
    return pliesDone;
}

void TournamentTimeControl::resetLocked() {
    timeLeft[WHITE] = timeLeft[BLACK] = timeLimit;
    pliesDone = 0;
}

void TournamentTimeControl::moveDoneLocked(int, bool) { ++pliesDone; }

void TournamentTimeControl::moveUnDoneLocked(int, bool) { --pliesDone; }

int32_t TournamentTimeControl::targetTimeLocked(int32_t t) const {
    int64_t movesToGo = int64_t{moveLimit} - pliesDone / 2;
    if (movesToGo <= 0) {
        // Past the move limit no time is added, but the moves still have to be shared out: budget
        // as if a new period of moveLimit moves had begun.
        if (moveLimit <= 0) return t / MOVES_WHEN_UNKNOWN;
        movesToGo = moveLimit - (pliesDone / 2) % moveLimit;
    }
    return static_cast<int32_t>(t / movesToGo);
}

int32_t TournamentTimeControl::maxTimeLocked(int32_t t) const {
    if (t / 10 < 1000 && t > 5000) return 1250;
    return t / 10;
}

}  // namespace orrendal
