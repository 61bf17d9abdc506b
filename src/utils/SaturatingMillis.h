// Sums of milliseconds that stop at the ends of the type instead of overflowing: a clock or a limit
// that a GUI or a person types may be any 64-bit number.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orrendal {

class SaturatingMillis {
public:
    // Longer than any clock or thinking time a game gives, and far from overflowing when added to
    // the steady clock: a typed time beyond it counts as it.
    static constexpr int64_t ONE_DAY = int64_t{24} * 60 * 60 * 1000;

    static constexpr int64_t add(int64_t a, int64_t b) {
        int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? MAX : MIN;
        return sum;
    }

    static constexpr int64_t sub(int64_t a, int64_t b) {
        int64_t difference = 0;
        if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? MAX : MIN;
        return difference;
    }

    // A typed time as a limit: at most a day either way.
    static constexpr int64_t withinADay(int64_t millis) { return std::clamp(millis, -ONE_DAY, ONE_DAY); }

private:
    static constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    static constexpr int64_t MIN = std::numeric_limits<int64_t>::min();
};

}  // namespace orrendal
