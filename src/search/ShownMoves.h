// The root moves of the lines that the reporting thread has found so far in its iteration: the
// moves its other threads leave out, so that they help with the line it searches now.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "search/SearchLimits.h"

namespace orrendal {

// The reporting thread publishes the list before each line; the other threads look at the
// version between their root moves (a relaxed load, far off the node path) and copy the list
// under the lock only when it has changed.
class ShownMoves {
public:
    ShownMoves() { moves.reserve(SearchLimits::MAX_LINES); }

    // A list like the one published leaves the version as it is: the helpers go on undisturbed.
    void publish(const int32_t* shown, int count) {
        std::lock_guard lock(mutex);
        if (count == 0 ? moves.empty() : std::equal(moves.begin(), moves.end(), shown, shown + count)) return;
        moves.assign(shown, shown + count);
        bumpVersion();
    }
    // Nothing left out: the first line of an iteration.
    void clear() {
        std::lock_guard lock(mutex);
        if (moves.empty()) return;
        moves.clear();
        bumpVersion();
    }

    uint32_t getVersion() const { return version.load(std::memory_order_relaxed); }

    // Copies the list into a vector with room for MAX_LINES moves (so that nothing is allocated)
    // and returns the version copied.
    uint32_t copy(std::vector<int32_t>& into) const {
        std::lock_guard lock(mutex);
        into.assign(moves.begin(), moves.end());
        return version.load(std::memory_order_relaxed);
    }

private:
    void bumpVersion() { version.store(version.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    mutable std::mutex mutex;  // moves, and version's changes
    std::vector<int32_t> moves;
    std::atomic<uint32_t> version{0};
};

}  // namespace orrendal
