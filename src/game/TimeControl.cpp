#include "game/TimeControl.h"

#include <limits>
#include <optional>
#include <string_view>

#include "game/IncrementalTimeControl.h"
#include "game/NoTimeControl.h"
#include "game/PerMoveTimeControl.h"
#include "game/SandclockTimeControl.h"
#include "game/SuddenDeathTimeControl.h"
#include "game/TournamentTimeControl.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

// An optional minus sign and decimal digits, nothing else; a value beyond 32 bits is no number.
std::optional<int64_t> readInt(std::string_view text) {
    if (auto value = Text::parseInt(text)) return *value;
    return std::nullopt;
}

// Whole seconds as milliseconds; a count whose milliseconds do not fit the clock is refused.
std::optional<int32_t> readSeconds(std::string_view text) {
    auto seconds = readInt(text);
    if (!seconds) return std::nullopt;
    int64_t millis = *seconds * 1000;
    if (millis < std::numeric_limits<int32_t>::min() || millis > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(millis);
}

}  // namespace

std::unique_ptr<TimeControl> TimeControl::createInstance(const std::string& text) {
    if (text.empty()) throw std::invalid_argument("no valid time control: " + text);
    if (text == "-") return std::make_unique<NoTimeControl>();
    std::string_view view(text);
    if (text[0] == '*') {
        auto sand = readSeconds(view.substr(1));
        if (!sand) throw std::invalid_argument("invalid number of seconds for hourglass time control");
        return std::make_unique<SandclockTimeControl>(*sand);
    }
    if (auto slash = text.find('/'); slash != std::string::npos) {
        auto moves = readInt(view.substr(0, slash));
        auto time = readSeconds(view.substr(slash + 1));
        if (!moves || !time) throw std::invalid_argument("invalid tournament time control: " + text);
        return std::make_unique<TournamentTimeControl>(static_cast<int32_t>(*moves), *time);
    }
    if (auto plus = text.find('+'); plus != std::string::npos) {
        auto time = readSeconds(view.substr(0, plus));
        auto increase = readSeconds(view.substr(plus + 1));
        if (!time || !increase) throw std::invalid_argument("invalid incremental time control: " + text);
        return std::make_unique<IncrementalTimeControl>(*time, *increase);
    }
    if (text.find('<') != std::string::npos) {
        // The number is whatever follows the first character, so only a leading "<" works.
        auto perMove = readSeconds(view.substr(1));
        if (!perMove) throw std::invalid_argument("invalid fixed time per move time control: " + text);
        return std::make_unique<PerMoveTimeControl>(*perMove);
    }
    auto limit = readSeconds(view);
    if (!limit) throw std::invalid_argument("invalid time control: " + text);
    return std::make_unique<SuddenDeathTimeControl>(*limit);
}

int TimeControl::checkedSide(int side) {
    if (side != 0 && side != 1) throw std::out_of_range("invalid side " + std::to_string(side));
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

int32_t TimeControl::stopLocked() {
    int32_t e = elapsedLocked();
    timeUsed[running] = static_cast<int32_t>(int64_t{timeUsed[running]} + e);
    timeLeft[running] = static_cast<int32_t>(int64_t{timeLeft[running]} - e);
    running = -1;
    return e;
}

void TimeControl::moveDoneLocked(int, bool) {}

void TimeControl::moveUnDoneLocked(int, bool) {}

bool TimeControl::timeForfeit(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    if (timeLeftLocked(side) >= 0) return false;
    if (running != -1) stopLocked();
    timeLeft[side] = 0;
    return true;
}

int32_t TimeControl::stopClock() {
    std::lock_guard lock(guard);
    if (running == -1) throw InvalidState("no clock is running");
    return stopLocked();
}

bool TimeControl::stopClockIfRunning() {
    std::lock_guard lock(guard);
    if (running == -1) return false;
    stopLocked();
    return true;
}

void TimeControl::reset() {
    std::lock_guard lock(guard);
    timeUsed[0] = timeUsed[1] = 0;
    running = -1;
    resetLocked();
}

void TimeControl::notifyMoveDone(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    bool clockRan = running != -1;
    if (clockRan) {
        if (running != side) throw InvalidState("clock is running for oppenent");
        stopLocked();
        if (running != -1) throw InvalidState("clock is already running");
        startLocked(side ^ 1);
    }
    moveDoneLocked(side, clockRan);
}

void TimeControl::notifyMoveUnDone(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    bool clockRan = running != -1;
    if (clockRan) {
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
    if (running != -1) throw InvalidState("clock is already running");
    startLocked(side);
}

bool TimeControl::startClockIfStopped(int side) {
    checkedSide(side);
    std::lock_guard lock(guard);
    if (running != -1) return false;
    startLocked(side);
    return true;
}

bool TimeControl::isClockRunning() const {
    std::lock_guard lock(guard);
    return running != -1;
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
    clock = std::move(newClock);
}

}  // namespace orrendal
