/*
 * Leaves both sides without a limit: the inherited clocks still add up the time used, while the
 * time left is reported as 0.
 */
#include "game/NoTimeControl.h"

namespace orrendal {

NoTimeControl::NoTimeControl() { reset(); }

std::string NoTimeControl::toString() const { return "-"; }

std::string NoTimeControl::getName() const { return "none"; }

// The base check would report a forfeit as soon as a running clock took the stored 0 below zero.
bool NoTimeControl::timeForfeit(int side) {
    checkedSide(side);
    return false;
}

int32_t NoTimeControl::getTimeLeft(int side) const {
    checkedSide(side);
    return 0;
}

void NoTimeControl::resetLocked() {}

int32_t NoTimeControl::targetTimeLocked(int32_t) const { return UNLIMITED; }

int32_t NoTimeControl::maxTimeLocked(int32_t) const { return UNLIMITED; }

}  // namespace orrendal
