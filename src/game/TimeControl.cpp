/*
 * Runs two chess clocks of which at most one ticks at a time. Starting a clock only records the
 * current time in tm; stopping it charges the difference to the running side, and readers add the
 * uncharged part themselves. Public methods take guard and then call the Locked ones, which expect
 * it to be held. The mutex is not recursive, so a hook must not call a public method that locks it
 * again.
 */
#include "game/TimeControl.h"

#include <stdexcept>
#include <string>

namespace orrendal {

int TimeControl::checkedSide(int side) {
    if (side != WHITE && side != BLACK) throw std::out_of_range("invalid side " + std::to_string(side));
    return side;
}

int32_t TimeControl::elapsedLocked() const {
    // Narrowed to the 32 bits the clock fields hold.
    return static_cast<int32_t>(clock->now() - tm);
}

int32_t TimeControl::timeLeftLocked(int side) const {
    int64_t left = timeLeft[side];
    if (running == side) left -= elapsedLocked();
    return static_cast<int32_t>(left);
}

void TimeControl::startLocked(int side) {
    tm = clock->now();
    running = side;
}

// Needs a running clock, because running indexes both arrays. The charge may take the time left
// below zero, which timeForfeit looks for.
int32_t TimeControl::stopLocked() {
    int32_t e = elapsedLocked();
    timeUsed[running] = static_cast<int32_t>(int64_t{timeUsed[running]} + e);
    timeLeft[running] = static_cast<int32_t>(int64_t{timeLeft[running]} - e);
    running = NO_SIDE;
    return e;
}

void TimeControl::moveDoneLocked(int, bool) {}

void TimeControl::moveUnDoneLocked(int, bool) {}

bool TimeControl::timeForfeit(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    // Exactly 0 is not yet a forfeit. With 500 stored and 700 elapsed the side stands at -200;
    // raising it to 0 below makes the next check pass.
    if (timeLeftLocked(side) >= 0) return false;
    if (running != NO_SIDE) stopLocked();
    timeLeft[side] = 0;
    return true;
}

int32_t TimeControl::stopClock() {
    std::lock_guard lock(guard);
    if (running == NO_SIDE) throw InvalidState("no clock is running");
    return stopLocked();
}

bool TimeControl::stopClockIfRunning() {
    std::lock_guard lock(guard);
    if (running == NO_SIDE) return false;
    stopLocked();
    return true;
}

void TimeControl::reset() {
    std::lock_guard lock(guard);
    timeUsed[WHITE] = timeUsed[BLACK] = 0;
    // Time elapsed on a running clock is dropped, not charged.
    running = NO_SIDE;
    resetLocked();
}

void TimeControl::notifyMoveDone(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    bool clockRan = running != NO_SIDE;
    if (clockRan) {
        // Tested before anything is charged, so a move by the wrong side leaves the clocks as they
        // were.
        if (running != side) throw InvalidState("clock is running for oppenent");
        stopLocked();
        if (running != NO_SIDE) throw InvalidState("clock is already running");
        startLocked(side ^ 1);
    }
    // Comes after the stop, so that the hook adjusts a time left from which the move has already
    // been charged.
    moveDoneLocked(side, clockRan);
}

void TimeControl::notifyMoveUnDone(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    bool clockRan = running != NO_SIDE;
    if (clockRan) {
        // Charges whichever side was running; time already used for the move taken back is not
        // refunded.
        stopLocked();
        startLocked(side);
    }
    moveUnDoneLocked(side, clockRan);
}

int32_t TimeControl::getTimeLeft(int side) const {
    checkedSide(side);
    std::lock_guard lock(guard);
    return timeLeftLocked(side);
}

int32_t TimeControl::getTargetTime(int side) const {
    checkedSide(side);
    std::lock_guard lock(guard);
    return targetTimeLocked(timeLeft[side]);
}

int32_t TimeControl::getMaxTime(int side) const {
    checkedSide(side);
    std::lock_guard lock(guard);
    return maxTimeLocked(timeLeft[side]);
}

void TimeControl::startClock(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    if (running != NO_SIDE) throw InvalidState("clock is already running");
    startLocked(side);
}

bool TimeControl::startClockIfStopped(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    if (running != NO_SIDE) return false;
    startLocked(side);
    return true;
}

bool TimeControl::isClockRunning() const {
    std::lock_guard lock(guard);
    return running != NO_SIDE;
}

int TimeControl::getRunningSide() const {
    std::lock_guard lock(guard);
    return running;
}

int32_t TimeControl::getTimeUsed(int side) const {
    checkedSide(side);
    std::lock_guard lock(guard);
    int64_t used = timeUsed[side];
    if (running == side) used += elapsedLocked();
    return static_cast<int32_t>(used);
}

void TimeControl::setClock(std::shared_ptr<const Clock> newClock) {
    std::lock_guard lock(guard);
    // Set the source while no clock runs: tm keeps a reading of the old one, and the elapsed time
    // would mix the two.
    clock = std::move(newClock);
}

}  // namespace orrendal
