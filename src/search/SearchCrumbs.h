// Marks of the nodes near the root that the threads of a search are in, so that the others put off
// searching the same position at the same time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace orrendal {

// Nodes this close to the root are marked: few enough that marking costs nothing, and where two
// threads in the same node waste the most.
constexpr int CRUMB_PLY = 8;
// Moves a node may put off; the rest are searched in their turn.
constexpr int MAX_DEFERRED = 32;
constexpr int CRUMBS = 1024;

struct Crumb {
    static constexpr int NOBODY = -1;
    std::atomic<int> owner{NOBODY};
    std::atomic<uint64_t> key{0};
};

using Crumbs = std::array<Crumb, CRUMBS>;

// Holds the mark of one node while its moves are searched, when its place is free.
class CrumbMark {
public:
    CrumbMark(Crumb* crumbs, uint64_t key, int thread) {
        if (crumbs == nullptr) return;
        Crumb& c = crumbs[key & (CRUMBS - 1)];
        int expected = Crumb::NOBODY;
        if (c.owner.compare_exchange_strong(expected, thread, std::memory_order_relaxed)) {
            c.key.store(key, std::memory_order_relaxed);
            held = &c;
        }
    }
    ~CrumbMark() {
        if (held != nullptr) held->owner.store(Crumb::NOBODY, std::memory_order_relaxed);
    }
    CrumbMark(const CrumbMark&) = delete;
    CrumbMark& operator=(const CrumbMark&) = delete;

    // Whether another thread is in the position of the key now.
    static bool busy(const Crumb* crumbs, uint64_t key, int thread) {
        const Crumb& c = crumbs[key & (CRUMBS - 1)];
        const int owner = c.owner.load(std::memory_order_relaxed);
        return owner != Crumb::NOBODY && owner != thread && c.key.load(std::memory_order_relaxed) == key;
    }

private:
    Crumb* held = nullptr;
};

}  // namespace orrendal
