// Sudden death ("300"): one fixed amount of time for the whole game.
#pragma once

#include <cstdint>
#include <string>

#include "game/TimeControl.h"

namespace orrendal {

class SuddenDeathTimeControl : public TimeControl {
public:
    // timeLimit in milliseconds for each side.
    explicit SuddenDeathTimeControl(int32_t timeLimit);

    std::string toString() const override;
    std::string getName() const override;
    int32_t getTimeLimit() const { return timeLimit; }

protected:
    void resetLocked() override;
    int32_t targetTimeLocked(int32_t t) const override;
    int32_t maxTimeLocked(int32_t t) const override;

private:
    const int32_t timeLimit;
};

}  // namespace orrendal
