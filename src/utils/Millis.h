// The monotonic clock in milliseconds that the chess clocks, the engine's threads and the tools read.
#pragma once

#include <chrono>
#include <cstdint>

namespace orrendal {

class Millis {
public:
    // Milliseconds since an arbitrary fixed moment; only differences are meaningful. Steady rather
    // than system time: a clock adjustment by the host must not charge or refund a player.
    static int64_t now() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // The same clock in microseconds, for rates over spans shorter than a millisecond.
    static int64_t nowMicros() {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace orrendal
