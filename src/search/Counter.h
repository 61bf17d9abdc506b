// The statistics counters of the search and the table: one thread counts, any thread may read.
#pragma once

#include <atomic>
#include <cstdint>

namespace orrendal {

// A relaxed load and store instead of fetch_add: with a single writer no increment is lost, and
// the locked read-modify-write would cost the node path for nothing.
inline void bump(std::atomic<int64_t>& counter) {
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace orrendal
