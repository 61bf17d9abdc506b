/*
 * Supplies one shared clock that reads Millis::now(), built on the first call to wall() and
 * returned to every later caller.
 */
#include "game/Clock.h"

#include "utils/Millis.h"

namespace orrendal {

namespace {

class SteadyClock : public Clock {
public:
    int64_t now() const override { return Millis::now(); }
};

}  // namespace

std::shared_ptr<const Clock> Clock::wall() {
    static const std::shared_ptr<const Clock> instance = std::make_shared<SteadyClock>();
    return instance;
}

}  // namespace orrendal
