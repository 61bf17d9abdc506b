// Time per move ("<30"): every move gets the same fixed allowance, unused time is not kept.
#pragma once

#include <cstdint>
#include <string>

#include "game/TimeControl.h"

namespace orrendal {

class PerMoveTimeControl : public TimeControl {
public:
    // timePerMove in milliseconds.
    explicit PerMoveTimeControl(int32_t timePerMove);

    std::string toString() const override;
    std::string getName() const override;
    int32_t getTimePerMove() const { return timePerMove; }

protected:
    void resetLocked() override;
    void moveDoneLocked(int side, bool clockRan) override;
    void moveUnDoneLocked(int side, bool clockRan) override;
    int32_t targetTimeLocked(int32_t t) const override;
    int32_t maxTimeLocked(int32_t t) const override;

private:
    const int32_t timePerMove;
};

}  // namespace orrendal
