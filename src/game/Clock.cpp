#include "game/Clock.h"

#include <chrono>

namespace orrendal {

namespace {

// Steady rather than system time: a clock adjustment by the host must not charge or refund a player.
class SteadyClock : public Clock {
public:
    int64_t now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

std::shared_ptr<const Clock> Clock::wall() {
    static const std::shared_ptr<const Clock> instance = std::make_shared<SteadyClock>();
    return instance;
}

}  // namespace orrendal
