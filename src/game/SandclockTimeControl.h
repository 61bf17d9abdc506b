// Sandglass ("*90"): the time one side uses runs over to the other side, as in an hourglass.
#pragma once

#include <cstdint>
#include <string>

#include "game/TimeControl.h"

namespace orrendal {

class SandclockTimeControl : public TimeControl {
public:
    // initialSand in milliseconds for each side.
    explicit SandclockTimeControl(int32_t initialSand);

    std::string toString() const override;
    std::string getName() const override;
    int32_t getInitialSand() const { return initialSand; }

protected:
    int32_t stopLocked() override;
    void resetLocked() override;
    int32_t targetTimeLocked(int32_t t) const override;
    int32_t maxTimeLocked(int32_t t) const override;

private:
    const int32_t initialSand;
};

}  // namespace orrendal
