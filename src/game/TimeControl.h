// The clock rules of one game: both sides' chess clocks and the time the engine may spend on a move.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/Pieces.h"
#include "game/Clock.h"

namespace orrendal {

// Misuse of a clock: starting one while one runs, stopping none, moving on the opponent's time.
class InvalidState : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Sides are 0 (white) and 1 (black); all times are milliseconds. Every operation is safe to call
// from several threads at once: the game's thread changes the clocks while the handler thread and
// the display read them, so each control guards its clock state with its own mutex.
class TimeControl {
public:
    static constexpr int32_t UNLIMITED = 2147483647;

    virtual ~TimeControl() = default;
    TimeControl(const TimeControl&) = delete;
    TimeControl& operator=(const TimeControl&) = delete;

    // Builds a control from its text form ("300", "40/9000", "300+10", "*90", "<30", "-");
    // throws std::invalid_argument with the message that names what is wrong with the text.
    static std::unique_ptr<TimeControl> createInstance(const std::string& text);

    // The text form, which createInstance turns back into an equal control.
    virtual std::string toString() const = 0;
    virtual std::string getName() const = 0;

    // True when side has run out of time; the running clock is then stopped and side's time left
    // set to 0, so the same forfeit is reported only once.
    virtual bool timeForfeit(int side);

    // Charges the time since the clock was started to the side whose clock runs and returns it;
    // throws InvalidState("no clock is running").
    int32_t stopClock();

    // stopClock when a clock runs, in one step that no other thread can come between; false when
    // no clock ran.
    bool stopClockIfRunning();

    // Back to the state at the start of a game, all clocks stopped.
    void reset();

    // side has just moved: its clock stops, the opponent's starts (when a clock ran) and the kind's
    // bookkeeping follows; throws InvalidState("clock is running for oppenent").
    void notifyMoveDone(int side);

    // A move by side has just been taken back, so side is to move again.
    void notifyMoveUnDone(int side);

    // True only for the kind without limits: the engine then uses its own target and maximum.
    virtual bool mayAllocateUnlimitedTime() const { return false; }

    // side's time left, less what its running clock has not yet been charged.
    virtual int32_t getTimeLeft(int side) const;

    // The time to aim for and the most to use on side's move, from side's stored time left.
    int32_t getTargetTime(int side) const;
    int32_t getMaxTime(int side) const;

    // Starts side's clock; throws InvalidState("clock is already running").
    void startClock(int side);
    // startClock when no clock runs, in one step; false when a clock already ran.
    bool startClockIfStopped(int side);
    bool isClockRunning() const;
    // The side whose clock runs, or -1.
    int getRunningSide() const;
    // side's time used, plus what its running clock has not yet been charged.
    int32_t getTimeUsed(int side) const;

    // Replaces the source of the current time (tests drive the clocks with a ManualClock).
    void setClock(std::shared_ptr<const Clock> clock);

protected:
    // Where nothing says how many moves the clock must last, it is shared as though 30 more were
    // to come: about what is left of a game out of the opening.
    static constexpr int32_t MOVES_WHEN_UNKNOWN = 30;

    TimeControl() = default;

    // The hooks below are called with `guard` held.
    virtual int32_t stopLocked();
    virtual void resetLocked() = 0;
    virtual void moveDoneLocked(int side, bool clockRan);
    virtual void moveUnDoneLocked(int side, bool clockRan);
    virtual int32_t targetTimeLocked(int32_t timeLeftOfSide) const = 0;
    virtual int32_t maxTimeLocked(int32_t timeLeftOfSide) const = 0;

    int32_t elapsedLocked() const;
    int32_t timeLeftLocked(int side) const;
    void startLocked(int side);

    static int checkedSide(int side);

    mutable std::mutex guard;
    // By side; the time left may become negative when a side overruns its time.
    int32_t timeUsed[2] = {0, 0};
    int32_t timeLeft[2] = {0, 0};
    int64_t tm = 0;
    int running = NO_SIDE;

private:
    std::shared_ptr<const Clock> clock = Clock::wall();
};

}  // namespace orrendal
