// The threads of one search (Lazy SMP): the caller's thread reports, helpers fill the shared table.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "search/SearchLimits.h"
#include "search/SearchShared.h"
#include "search/SearchStyle.h"
#include "search/Searcher.h"

namespace orrendal {

class Board;
class SearchObserver;
class Table;

// Thread 0 is the searcher that reports: it runs on the thread that calls search, with the
// caller's observer, and its moves are the search's. Every helper searches the same root on its
// own thread with a searcher of its own, sharing with the others only what SearchShared holds
// (the table, the stop, the marks, the lines shown, the counters); how the helpers spread over
// the work is their style's. The helper threads are made once and wait on a condition between
// searches; a search wakes them and returns only once every one of them waits again. The style
// (which searchers the threads run) is chosen between searches, as the thread count is. With one
// thread the pool searches exactly as a lone searcher of its style does, node for node.
class SearchPool {
public:
    // The most threads a pool is made of.
    static constexpr int MAX_THREADS = SearchShared::MAX_THREADS;

    // One thread, the caller's, of the style given.
    SearchPool(SearchObserver& observer, Table& table, const SearchStyle& style);
    ~SearchPool();
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    // Makes the pool threads strong, counting the caller's (1 .. MAX_THREADS; beyond them the
    // nearest), between searches only. Returns the threads the pool has now: fewer than asked
    // when the system refuses some, since a helper that could not start is not counted.
    int resize(int threads);
    int getThreads() const { return 1 + static_cast<int>(helpers.size()); }

    // Makes every thread's searcher one of the style, between searches only. The statistics of
    // the searchers it replaces go with them.
    void setStyle(const SearchStyle& style);
    const SearchStyle& getStyle() const { return *style; }

    // Searches a copy of board within the limits on all threads; returns when thread 0 is done
    // and every helper has stopped. The stop flag is cleared first unless armStop() armed it.
    void search(const Board& board, const SearchLimits& limits);

    // Safe from any thread at any time. A caller that starts the search on another thread calls
    // armStop() before it starts that thread, so that a stop arriving in between is kept.
    void stop() { shared.stop.request(); }
    void armStop() { shared.stop.arm(); }
    bool isStopped() const { return shared.stop.requested(); }

    // The switches of every thread.
    void setDoNull(bool on) { shared.switches.doNull.store(on, std::memory_order_relaxed); }
    void setDoFutile(bool on) { shared.switches.doFutile.store(on, std::memory_order_relaxed); }
    void setStopOnMate(bool on) { shared.switches.stopOnMate.store(on, std::memory_order_relaxed); }
    bool getDoNull() const { return shared.switches.doNull.load(std::memory_order_relaxed); }
    bool getDoFutile() const { return shared.switches.doFutile.load(std::memory_order_relaxed); }
    bool getStopOnMate() const { return shared.switches.stopOnMate.load(std::memory_order_relaxed); }
    // The millisecond source of every clock the searchers read; between searches only.
    void setClock(SearchShared::TimeSource source) { shared.timeSource = source; }

    // The nodes of the current (or last) search, all threads together; readable from any thread
    // while a search runs.
    int64_t getNodes() const { return shared.getNodes(); }
    // Thread 0: its statistics line and counters.
    const Searcher& getMain() const { return *main; }

private:
    struct Helper;
    void helperLoop(Helper& helper);
    void stopHelpers();

    SearchObserver& observer;
    SearchShared shared;
    const SearchStyle* style;
    std::unique_ptr<Searcher> main;
    std::vector<std::unique_ptr<Helper>> helpers;
    // The position every helper copies; it stays as it is while they search.
    std::unique_ptr<Board> root;

    std::mutex mutex;  // searchNumber, running, every helper's searcher, quit and seen
    std::condition_variable wake;
    std::condition_variable parked;
    uint64_t searchNumber = 0;
    int running = 0;
};

}  // namespace orrendal
