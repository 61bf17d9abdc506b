// Tournament ("40/9000"): a number of moves to be played within a fixed amount of time.
#pragma once

#include <cstdint>
#include <string>

#include "game/TimeControl.h"

namespace orrendal {

class TournamentTimeControl : public TimeControl {
public:
    // moveLimit in moves, timeLimit in milliseconds for each side.
    TournamentTimeControl(int32_t moveLimit, int32_t timeLimit);

    std::string toString() const override;
    std::string getName() const override;
    int32_t getMoveLimit() const { return moveLimit; }
    int32_t getTimeLimit() const { return timeLimit; }
    int32_t getPliesDone() const;

protected:
    void resetLocked() override;
    void moveDoneLocked(int side, bool clockRan) override;
    void moveUnDoneLocked(int side, bool clockRan) override;
    int32_t targetTimeLocked(int32_t t) const override;
    int32_t maxTimeLocked(int32_t t) const override;

private:
    const int32_t moveLimit;
    const int32_t timeLimit;
    int32_t pliesDone = 0;
};

}  // namespace orrendal
