// The threads of one search (Lazy SMP): the caller's thread reports, helpers fill the shared table.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "search/SearchCrumbs.h"
#include "search/SearchLimits.h"
#include "search/SearchStop.h"
#include "search/Seeker.h"
#include "search/ShownMoves.h"

namespace orrendal {

class Board;
class SearchObserver;
class Table;

// Thread 0 is the searcher that reports: it runs on the thread that calls search, with the
// caller's observer, and its moves are the search's. Every helper searches the same root on its
// own thread, board copy, killers, history, move stack and statistics, sharing only the table and
// the stop; the helpers spread over the depths, so that what they store is what thread 0 asks for
// next. When thread 0 looks for several lines, the helpers search the line it searches, leaving
// out the moves of the lines it has found. The helper threads are made once and wait on a condition between searches; a search
// wakes them and returns only once every one of them waits again. With one thread the pool
// searches exactly as a lone Seeker does, node for node.
class SearchPool {
public:
    // The most threads a pool is made of.
    static constexpr int MAX_THREADS = 1024;

    // One thread: the caller's.
    SearchPool(SearchObserver& observer, Table& table);
    ~SearchPool();
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    // Makes the pool threads strong, counting the caller's (1 .. MAX_THREADS; beyond them the
    // nearest), between searches only. Returns the threads the pool has now: fewer than asked
    // when the system refuses some, since a helper that could not start is not counted.
    int resize(int threads);
    int getThreads() const { return 1 + static_cast<int>(helpers.size()); }

    // Searches a copy of board within the limits on all threads; returns when thread 0 is done
    // and every helper has stopped. The stop flag is cleared first unless armStop() armed it.
    void search(const Board& board, const SearchLimits& limits);

    // Safe from any thread at any time; armStop as for Seeker::armStop.
    void stop() { stopFlag.request(); }
    void armStop() { stopFlag.arm(); }
    bool isStopped() const { return stopFlag.requested(); }

    // The switches of every thread.
    void setDoNull(bool on) { main->setDoNull(on); }
    void setDoFutile(bool on) { main->setDoFutile(on); }
    void setStopOnMate(bool on) { main->setStopOnMate(on); }
    bool getDoNull() const { return main->getDoNull(); }
    bool getDoFutile() const { return main->getDoFutile(); }
    bool getStopOnMate() const { return main->getStopOnMate(); }
    // Thread 0's clock, which alone decides on time.
    void setClock(Seeker::Clock c) { main->setClock(c); }

    // The nodes of the current (or last) search, all threads together; readable from any thread
    // while a search runs.
    int64_t getNodes() const;
    // Thread 0: its statistics line and counters.
    const Seeker& getMain() const { return *main; }

private:
    struct Helper;
    void helperLoop(Helper& helper);
    void stopHelpers();

    friend class Seeker;
    SearchStop stopFlag;
    Crumbs crumbs;
    // The root moves that the helpers leave out while thread 0 searches for several lines.
    ShownMoves shown;

    Table& table;
    std::unique_ptr<Seeker> main;
    std::vector<std::unique_ptr<Helper>> helpers;
    // The position every helper copies; it stays as it is while they search.
    std::unique_ptr<Board> root;

    std::mutex mutex;  // searchNumber, limits, running, every helper's quit and seen
    std::condition_variable wake;
    std::condition_variable parked;
    uint64_t searchNumber = 0;
    const SearchLimits* limits = nullptr;
    int running = 0;
};

}  // namespace orrendal
