// The time of one search: when its clock started, the target it aims at and the maximum it may
// never pass, in milliseconds of the search's time source.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

namespace orrendal {

// The searcher reads the clock at the end of each iteration and decides itself whether another
// one fits into the target; the maximum is the hard stop, which the searcher's node clock keeps
// (and a front end's deadline watcher too, where it has one). A front end that starts a search
// before its time is known (a ponder search) restarts the clock from any thread once it is
// (ponderhit): every field is a relaxed atomic, read a few times per search.
class SearchClock {
public:
    // What the getters give for a limit that was not set.
    static constexpr int64_t NO_LIMIT = std::numeric_limits<int64_t>::max();

    SearchClock() = default;
    SearchClock(const SearchClock& other) { copy(other); }
    SearchClock& operator=(const SearchClock& other) {
        copy(other);
        return *this;
    }

    // Starts the clock at now (a reading of the search's time source) with a target and a
    // maximum in milliseconds from now; a negative one means no limit. The maximum is written
    // first, so that a reader that sees the new start never meets the old limits with it.
    void restart(int64_t now, int64_t targetMillis, int64_t maxMillis) {
        max.store(maxMillis < 0 ? NO_LIMIT : maxMillis, std::memory_order_relaxed);
        target.store(targetMillis < 0 ? NO_LIMIT : targetMillis, std::memory_order_relaxed);
        start.store(now, std::memory_order_relaxed);
    }
    // No target and no maximum: a search that only its depth, its nodes or a stop ends.
    void unlimited(int64_t now) { restart(now, -1, -1); }

    int64_t getStart() const { return start.load(std::memory_order_relaxed); }
    int64_t getTarget() const { return target.load(std::memory_order_relaxed); }
    int64_t getMax() const { return max.load(std::memory_order_relaxed); }
    int64_t elapsed(int64_t now) const { return now - getStart(); }

private:
    void copy(const SearchClock& other) {
        start.store(other.getStart(), std::memory_order_relaxed);
        target.store(other.getTarget(), std::memory_order_relaxed);
        max.store(other.getMax(), std::memory_order_relaxed);
    }

    std::atomic<int64_t> start{0};
    std::atomic<int64_t> target{NO_LIMIT};
    std::atomic<int64_t> max{NO_LIMIT};
};

}  // namespace orrendal
