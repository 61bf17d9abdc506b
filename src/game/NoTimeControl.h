// No time control ("-"): the clocks only measure, nobody runs out of time and the engine uses its own budget.
#pragma once

#include <cstdint>
#include <string>

#include "game/TimeControl.h"

namespace orrendal {

class NoTimeControl : public TimeControl {
public:
    NoTimeControl();

    std::string toString() const override;
    std::string getName() const override;
    bool timeForfeit(int side) override;
    bool mayAllocateUnlimitedTime() const override { return true; }
    int32_t getTimeLeft(int side) const override;

protected:
    void resetLocked() override;
    int32_t targetTimeLocked(int32_t t) const override;
    int32_t maxTimeLocked(int32_t t) const override;
};

}  // namespace orrendal
