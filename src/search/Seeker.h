// The searcher: iterative deepening over a principal-variation alpha-beta search with quiescence.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "core/Moves.h"
#include "search/History.h"
#include "search/Killers.h"
#include "search/MoveStack.h"
#include "search/PrimaryVariation.h"

namespace orrendal {

class Board;
class SearchObserver;
class Table;

class Seeker {
public:
    // Depths count sixteenths of a ply, so that extensions can add parts of a ply.
    static constexpr int ONE_PLY = 16;
    // The deepest node, counted from the root: there the search goes straight to quiescence.
    static constexpr int MAX_PLY = 63;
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

    // Searches a copy of board; maxDepth <= 0 or > 64 means 64, negative times mean no limit.
    // Everything it finds arrives through the observer. With clearStop set (the usual form) the
    // stop flag is cleared first; a caller that starts the search on another thread clears it
    // itself with resetStop() before starting the thread and passes false, so that a stop
    // arriving between the start of the thread and the search is not lost.
    void search(const Board& board, int maxDepth, int64_t targetTime, int64_t maxTime,
                bool clearStop = true);

    // Safe from any thread at any time.
    void stop() { stopSearch.store(true, std::memory_order_relaxed); }
    void resetStop() { stopSearch.store(false, std::memory_order_relaxed); }
    bool isStopped() const { return stopSearch.load(std::memory_order_relaxed); }

    void setDoNull(bool on) { doNull.store(on, std::memory_order_relaxed); }
    void setDoFutile(bool on) { doFutile.store(on, std::memory_order_relaxed); }
    void setStopOnMate(bool on) { stopOnMate.store(on, std::memory_order_relaxed); }
    bool getDoNull() const { return doNull.load(std::memory_order_relaxed); }
    bool getDoFutile() const { return doFutile.load(std::memory_order_relaxed); }
    bool getStopOnMate() const { return stopOnMate.load(std::memory_order_relaxed); }

    // Statistics: readable from any thread, also while a search runs.
    int64_t getNodes() const { return nodes.load(std::memory_order_relaxed); }
    int64_t getTotalNodes() const { return totalNodes.load(std::memory_order_relaxed); }
    int64_t getTotalTime() const { return totalTime.load(std::memory_order_relaxed); }
    int64_t getCuts() const { return cuts.load(std::memory_order_relaxed); }
    int64_t getFirstCuts() const { return firstCuts.load(std::memory_order_relaxed); }
    int getFirstCutRatio() const;
    std::string toString() const;

    void setClock(Clock c) { clock = c; }

    // Limits of the following searches, for front ends that hand them over from their users: a
    // node count (0 or negative for none) after which the search stops, and the root moves it may
    // choose from (empty for all; at most Moves::MAX_MOVES, and a list that keeps none of the
    // legal moves leaves a position that reads as one without moves). Unset, the search runs
    // exactly as without them.
    void setNodeLimit(int64_t n) { nodeLimit.store(n > 0 ? n : NO_NODE_LIMIT, std::memory_order_relaxed); }
    void setRootMoves(std::span<const int32_t> moves);

private:
    int searchRoot(int depth, int alpha, int beta);
    int ab(int depth, int alpha, int beta, bool allowNull);
    int qs(int alpha, int beta);
    void report(int depth, int movesDone, int move, int score);
    int drawScore() const;
    int keepAllowedRootMoves(int32_t* moves, int n);
    int nodesBeforeCheck() const;

    SearchObserver& observer;
    Table& table;
    std::unique_ptr<Board> board;
    History history;
    Killers killers;
    PrimaryVariation pv;
    MoveStack stack;
    int rootMoves = 0;
    int rootPly = 0;
    int nextTimeCheck = TIME_CHECK_INTERVAL;
    int64_t searchStartMillis = 0;
    int64_t maxTime = 0;
    Clock clock = &Seeker::wallClock;

    static constexpr int64_t NO_NODE_LIMIT = INT64_MAX;
    std::atomic<int64_t> nodeLimit{NO_NODE_LIMIT};
    std::mutex rootMovesMutex;  // allowedRootMoves, allowedRootCount
    std::array<int32_t, Moves::MAX_MOVES> allowedRootMoves{};
    int allowedRootCount = 0;

    std::atomic<int64_t> nodes{0};
    std::atomic<int64_t> cuts{0};
    std::atomic<int64_t> firstCuts{0};
    std::atomic<int64_t> totalNodes{0};
    std::atomic<int64_t> totalTime{0};
    std::atomic<bool> stopSearch{false};
    std::atomic<bool> doNull{true};
    std::atomic<bool> doFutile{true};
    std::atomic<bool> stopOnMate{true};
};

}  // namespace orrendal
