// What the threads of one search share: the stop, the marks of the nodes they are in, the lines
// shown, their node counters, the table, the limits and the clock. Every searcher reads it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "search/SearchClock.h"
#include "search/SearchCrumbs.h"
#include "search/SearchLimits.h"
#include "search/SearchStop.h"
#include "search/ShownMoves.h"
#include "utils/Millis.h"

namespace orrendal {

class Table;

// Made by the pool (or by a lone searcher, for itself) and handed to each of its searchers. The
// owner writes the thread count, the limits, the clock's source and the switches between
// searches only, while no searcher runs; during a search the searchers write their own node
// counter, the crumbs and the stop, and thread 0 the shown lines.
struct SearchShared {
    // The most threads a search is made of.
    static constexpr int MAX_THREADS = 1024;

    // A millisecond clock; the steady wall clock unless a test installs its own.
    using TimeSource = int64_t (*)();
    static int64_t wallClock() { return Millis::now(); }

    // One thread's nodes, on a cache line of its own: its searcher writes it at every node.
    struct alignas(64) NodeCounter {
        std::atomic<int64_t> nodes{0};
    };

    // The switches of every thread, read at the nodes; written between searches, and Stop On Mate
    // also while one runs (ponderhit). On a line of their own, apart from the counters.
    struct alignas(64) Switches {
        std::atomic<bool> doNull{true};
        std::atomic<bool> doFutile{true};
        std::atomic<bool> stopOnMate{true};
    };

    explicit SearchShared(Table& table) : table(table), counters(new NodeCounter[MAX_THREADS]) {}
    SearchShared(const SearchShared&) = delete;
    SearchShared& operator=(const SearchShared&) = delete;

    // The nodes of the current (or last) search, all threads together; readable from any thread.
    int64_t getNodes() const {
        int64_t n = 0;
        const int t = getThreads();
        for (int i = 0; i < t; ++i) n += counters[i].nodes.load(std::memory_order_relaxed);
        return n;
    }
    std::atomic<int64_t>& nodesOf(int index) { return counters[index].nodes; }
    int64_t getNodesOf(int index) const { return counters[index].nodes.load(std::memory_order_relaxed); }

    int getThreads() const { return threads.load(std::memory_order_relaxed); }
    void setThreads(int n) { threads.store(n, std::memory_order_relaxed); }

    int64_t now() const { return timeSource(); }

    // Thread 0, as the search begins at now: the caller's clock when the limits bring one,
    // otherwise a clock of the search's own from their target and maximum.
    void startClock(const SearchLimits& limits, int64_t now) {
        if (limits.clock != nullptr) {
            clock = limits.clock;
        } else {
            ownClock.restart(now, limits.targetTime, limits.maxTime);
            clock = &ownClock;
        }
    }
    const SearchClock& getClock() const { return *clock; }

    SearchStop stop;
    Switches switches;
    Crumbs crumbs;
    // The root moves that the helpers leave out while thread 0 searches for several lines.
    ShownMoves shown;
    Table& table;
    // The limits of the running search; set before any of its threads starts.
    const SearchLimits* limits = nullptr;
    TimeSource timeSource = &wallClock;

private:
    std::unique_ptr<NodeCounter[]> counters;
    std::atomic<int> threads{1};
    SearchClock ownClock;
    const SearchClock* clock = &ownClock;
};

// What a searcher that runs on its own keeps in place of a pool: its own shared state. A base
// class, so that the state exists before the searcher that refers to it.
struct SearchSharedOwner {
    std::unique_ptr<SearchShared> ownShared;
};

}  // namespace orrendal
