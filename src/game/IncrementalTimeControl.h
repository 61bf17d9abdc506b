// Incremental ("300+10"): a base time, and every move after the first earns its mover an increment.
#pragma once

#include <cstdint>
#include <string>

#include "game/TimeControl.h"

namespace orrendal {

class IncrementalTimeControl : public TimeControl {
public:
    // Both in milliseconds: the base time of each side and what each move earns.
    IncrementalTimeControl(int32_t timeLimit, int32_t increase);

    std::string toString() const override;
    std::string getName() const override;
    int32_t getTimeLimit() const { return timeLimit; }
    int32_t getIncrease() const { return increase; }
    // Plies played so far.
    int32_t getMovesDone() const;

protected:
    void resetLocked() override;
    void moveDoneLocked(int side, bool clockRan) override;
    void moveUnDoneLocked(int side, bool clockRan) override;
    int32_t targetTimeLocked(int32_t t) const override;
    int32_t maxTimeLocked(int32_t t) const override;

private:
    const int32_t timeLimit;
    const int32_t increase;
    int32_t mvs = 0;
};

}  // namespace orrendal
