// The source of the current time in milliseconds that the chess clocks read, replaceable in tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace orrendal {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary fixed moment; only differences are meaningful.
    virtual int64_t now() const = 0;

    // The monotonic system clock every time control uses unless told otherwise.
    static std::shared_ptr<const Clock> wall();
};

// A clock that moves only when told to: tests use it to run the chess clocks without sleeping.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t start = 0) : millis(start) {}

    int64_t now() const override { return millis.load(); }
    void set(int64_t value) { millis.store(value); }
    void advance(int64_t delta) { millis.fetch_add(delta); }

private:
    std::atomic<int64_t> millis;
};

}  // namespace orrendal
