// The stop of a search, which every thread of the search watches and any thread may request.
#pragma once

#include <atomic>

namespace orrendal {

// A search clears the flag as it starts, so that a stop meant for an earlier search does not end
// it. A caller that starts the search on another thread arms the flag instead, before that thread
// exists: the flag is cleared then and the search keeps it as it is, so that a stop that arrives
// between the launch and the search's first node is not lost.
//
// On a cache line of its own: every node of every thread reads it, and a counter written beside it
// would take the line away from all of them at each write.
class alignas(64) SearchStop {
public:
    void request() { flag.store(true, std::memory_order_relaxed); }
    bool requested() const { return flag.load(std::memory_order_relaxed); }

    // Clears the flag for a search that another thread is about to start.
    void arm() {
        flag.store(false, std::memory_order_relaxed);
        armed.store(true, std::memory_order_relaxed);
    }

    // Called as a search starts: clears the flag unless it was armed for this search.
    void begin() {
        if (!armed.exchange(false, std::memory_order_relaxed)) flag.store(false, std::memory_order_relaxed);
    }

private:
    std::atomic<bool> flag{false};
    std::atomic<bool> armed{false};
};

}  // namespace orrendal
