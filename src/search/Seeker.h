// The searcher: iterative deepening over a principal-variation alpha-beta search with quiescence.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/History.h"
#include "search/Killers.h"
#include "search/MoveStack.h"
#include "search/PrimaryVariation.h"
#include "search/SearchCrumbs.h"
#include "search/SearchLimits.h"
#include "search/SearchStop.h"
#include "search/Table.h"

namespace orrendal {

class Board;
class SearchObserver;
class SearchPool;

// Aligned to cache lines, so that the counters one thread writes at every node never share a line
// with another thread's searcher.
class alignas(64) Seeker {
public:
    // Depths count sixteenths of a ply, so that extensions can add parts of a ply.
    static constexpr int ONE_PLY = 16;
    // The deepest node, counted from the root: there the search goes straight to quiescence.
    static constexpr int DEEPEST_PLY = SearchLimits::MAX_PLY - 1;
    // Nodes between two looks at the clock: a few milliseconds of search, so a deadline is met
    // closely while the clock's cost vanishes among the nodes.
    static constexpr int TIME_CHECK_INTERVAL = 10000;
    // Iterations: a new one starts only while at most the target time over this is used, because
    // the next iteration takes longer than all before it together and could not finish in the rest.
    static constexpr int64_t ITERATION_TIME_SHARE = 2;

    // A millisecond clock; the wall clock unless a test installs its own.
    using Clock = int64_t (*)();
    static int64_t wallClock();

    Seeker(SearchObserver& observer, Table& table);
    ~Seeker();
    Seeker(const Seeker&) = delete;
    Seeker& operator=(const Seeker&) = delete;

    // Searches a copy of board within the limits; everything it finds arrives through the
    // observer. The stop flag is cleared first, unless armStop() armed it for this search.
    void search(const Board& board, const SearchLimits& limits);

    // Safe from any thread at any time. A caller that starts the search on another thread calls
    // armStop() before it starts that thread, so that a stop arriving in between is kept.
    void stop() { stopFlag->request(); }
    void armStop() { stopFlag->arm(); }
    bool isStopped() const { return stopFlag->requested(); }

    void setDoNull(bool on) { doNull.store(on, std::memory_order_relaxed); }
    void setDoFutile(bool on) { doFutile.store(on, std::memory_order_relaxed); }
    void setStopOnMate(bool on) { stopOnMate.store(on, std::memory_order_relaxed); }
    bool getDoNull() const { return doNull.load(std::memory_order_relaxed); }
    bool getDoFutile() const { return doFutile.load(std::memory_order_relaxed); }
    bool getStopOnMate() const { return stopOnMate.load(std::memory_order_relaxed); }

    // Statistics of this thread: readable from any thread, also while a search runs.
    int64_t getNodes() const { return nodes.load(std::memory_order_relaxed); }
    int64_t getTotalNodes() const { return totalNodes.load(std::memory_order_relaxed); }
    int64_t getTotalTime() const { return totalTime.load(std::memory_order_relaxed); }
    int64_t getCuts() const { return cuts.load(std::memory_order_relaxed); }
    int64_t getFirstCuts() const { return firstCuts.load(std::memory_order_relaxed); }
    int getFirstCutRatio() const;
    std::string toString() const;

    void setClock(Clock c) { clock = c; }

private:
    friend class SearchPool;
    // Thread index of a pool: shares the pool's stop and counts its nodes with the others'; only
    // index 0 reports.
    Seeker(SearchObserver& observer, Table& table, SearchPool& pool, int index);

    // The steps of a search. prepare copies the board, builds the root list and clears what the
    // last search left; it returns false for a position without moves, which it has reported.
    // deepen runs the iterations, finish tells the observer and adds to the totals.
    bool prepare(const Board& given, const SearchLimits& limits);
    void deepen();
    void finish();
    // A helper skips some iterations, so that the threads spread over the depths.
    bool skipsIteration(int depth) const;

    // Searches the root moves from first on (those before it are left out) and gives the score of
    // the best, which it swaps to first.
    int searchRoot(int depth, int alpha, int beta, int first);
    // The iteration of a search for several lines: one root search a line, each leaving out the
    // moves of the lines before it; the lines are reported together, best first.
    int searchLines(int depth);
    void reportLines(int depth, int count);
    // A helper's first root move: the moves of the lines that thread 0 has found in its iteration
    // lead the helper's root list and are left out.
    int followShown();
    bool shownChanged() const;
    int ab(int depth, int alpha, int beta, bool allowNull);
    int qs(int alpha, int beta);
    void report(int depth, int movesDone, int move, int score);
    void stopAtMate(int depth, int score);
    int drawScore() const;
    int keepAllowedRootMoves(int32_t* moves, int n, const SearchLimits& limits) const;
    int nodesBeforeCheck() const;
    bool limitReached();
    // The nodes of the whole search: every thread's when the searcher is one of a pool's.
    int64_t searchNodes() const;

    SearchObserver& observer;
    Table::Port table;
    std::unique_ptr<Board> board;
    History history;
    Killers killers;
    PrimaryVariation pv;
    MoveStack stack;
    Crumb* crumbs = nullptr;
    SearchStop ownStop;
    SearchStop* stopFlag = &ownStop;
    SearchPool* pool = nullptr;
    int index = 0;
    int rootMoves = 0;
    int rootPly = 0;
    int nextTimeCheck = TIME_CHECK_INTERVAL;
    int maxDepth = SearchLimits::MAX_DEPTH;
    int mateLimit = 0;
    int64_t searchStartMillis = 0;
    int64_t targetTime = 0;
    int64_t maxTime = 0;
    int64_t nodeLimit = 0;
    Clock clock = &Seeker::wallClock;
    // The deepest ply reached in the current iteration, quiescence included; this thread's alone.
    int selDepth = 0;

    // The lines each iteration looks for, and what the current one has found of them.
    struct Line {
        int move;
        int score;
        int length;
        int32_t pv[PrimaryVariation::MAX_PLY];
    };
    int lineCount = 1;
    std::vector<Line> lines;
    // A helper's copy of the moves that thread 0 leaves out, the version of it, how many of them
    // lead the helper's root list, and whether an iteration was given up because they changed.
    std::vector<int32_t> shown;
    uint32_t shownVersion = 0;
    bool shownRead = false;
    int shownFirst = 0;
    bool abandoned = false;

    std::atomic<int64_t> nodes{0};
    std::atomic<int64_t> cuts{0};
    std::atomic<int64_t> firstCuts{0};
    std::atomic<int64_t> totalNodes{0};
    std::atomic<int64_t> totalTime{0};
    std::atomic<bool> doNull{true};
    std::atomic<bool> doFutile{true};
    std::atomic<bool> stopOnMate{true};
};

}  // namespace orrendal
