// Orrendal's own searcher (the classic style): iterative deepening over a principal-variation
// alpha-beta search with quiescence, null move, futility and check extensions.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "search/MoveStack.h"
#include "search/PrimaryVariation.h"
#include "search/RootMoves.h"
#include "search/SearchLimits.h"
#include "search/SearchShared.h"
#include "search/Searcher.h"
#include "search/Table.h"
#include "search/classic/History.h"
#include "search/classic/Killers.h"

namespace orrendal {

class Board;
class SearchObserver;

// Aligned to cache lines, so that the counters one thread writes at every node never share a line
// with another thread's searcher.
class alignas(64) Seeker final : private SearchSharedOwner, public Searcher {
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
    // The iterations held to their end where the limits ask for a whole first iteration: two,
    // since the first ends in quiescence, which sees no mate, and a mate in one would be missed
    // by a search cut after it. Both take microseconds.
    static constexpr int HELD_ITERATIONS = 2;
    // The most nodes the held iterations may take before a stop is heard: far more than they
    // take on any board a game reaches (some hundred nodes), about a tenth of a second.
    static constexpr int64_t FIRST_ITERATION_NODES = 1000000;

    // A millisecond clock; the wall clock unless a test installs its own.
    using Clock = SearchShared::TimeSource;
    static int64_t wallClock() { return SearchShared::wallClock(); }

    // A searcher on its own: one thread, with a stop and counters of its own.
    Seeker(SearchObserver& observer, Table& table);
    // Thread index of a pool's search, whose state shared holds; only index 0 reports.
    Seeker(SearchObserver& observer, SearchShared& shared, int index);
    ~Seeker() override;

    // The style's factory.
    static std::unique_ptr<Searcher> make(SearchObserver& observer, SearchShared& shared, int index);

    // Searches a copy of board within the limits; everything it finds arrives through the
    // observer. The stop flag is cleared first, unless armStop() armed it for this search.
    void search(const Board& board, const SearchLimits& limits);

    // Safe from any thread at any time. A caller that starts the search on another thread calls
    // armStop() before it starts that thread, so that a stop arriving in between is kept.
    void stop() { shared.stop.request(); }
    void armStop() { shared.stop.arm(); }
    bool isStopped() const { return shared.stop.requested(); }

    // The switches are the search's: a pool's searchers share them.
    void setDoNull(bool on) { shared.switches.doNull.store(on, std::memory_order_relaxed); }
    void setDoFutile(bool on) { shared.switches.doFutile.store(on, std::memory_order_relaxed); }
    void setStopOnMate(bool on) { shared.switches.stopOnMate.store(on, std::memory_order_relaxed); }
    bool getDoNull() const { return shared.switches.doNull.load(std::memory_order_relaxed); }
    bool getDoFutile() const { return shared.switches.doFutile.load(std::memory_order_relaxed); }
    bool getStopOnMate() const { return shared.switches.stopOnMate.load(std::memory_order_relaxed); }

    // Statistics of this thread: readable from any thread, also while a search runs.
    int64_t getTotalNodes() const { return totalNodes.load(std::memory_order_relaxed); }
    int64_t getTotalTime() const { return totalTime.load(std::memory_order_relaxed); }
    int64_t getCuts() const { return cuts.load(std::memory_order_relaxed); }
    int64_t getFirstCuts() const { return firstCuts.load(std::memory_order_relaxed); }
    int getFirstCutRatio() const;
    std::string toString() const override;

    // The clock of a searcher on its own (in a pool, the pool's setClock).
    void setClock(Clock c) { shared.timeSource = c; }

    // The steps of a search. prepare copies the board, builds the root list and clears what the
    // last search left; it returns false for a position without moves, which it has reported.
    // deepen runs the iterations, finish tells the observer and adds to the totals.
    bool prepare(const Board& given, const SearchLimits& limits) override;
    void deepen() override;
    void finish() override;

private:
    // A helper skips some iterations, so that the threads spread over the depths.
    bool skipsIteration(int depth) const;
    // Whether thread 0 lets the next iteration begin after the one of depth that scored score:
    // the target time, a mate as deep as the depth, the stop.
    bool beginsAnother(int depth, int score);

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
    // The steps of ab before its moves, each of which may end the node with its score.
    bool nullMoveCuts(int depth, int beta, int ply, int& score);
    int futilityMargin(int& depth, int alpha, bool inCheck) const;
    // Several threads: whether a move another thread is searching now is put off.
    bool putsOff(bool marking, int tried, int deferredCount, int move) const;
    // A beta cut-off by move m: stored, and remembered by killers and history when quiet.
    void cutOff(int depth, int score, int move, int ply, int tried);
    int qs(int alpha, int beta);
    void report(int depth, int movesDone, int move, int score);
    void stopAtMate(int depth, int score);
    int drawScore() const;
    int nodesBeforeCheck() const;
    bool limitReached();
    bool pastMax() const;
    // Whether the search unwinds: a stop came, and the first iterations are not being held to
    // their end. The hold gives way after FIRST_ITERATION_NODES, for a board whose captures alone
    // keep the first iteration busy for minutes.
    bool stopped() const {
        return isStopped() && !(holdingStop && nodes.load(std::memory_order_relaxed) < FIRST_ITERATION_NODES);
    }
    int64_t now() const { return shared.now(); }
    // The nodes of the whole search: every thread's.
    int64_t searchNodes() const { return shared.getNodes(); }

    Table::Port table;
    std::unique_ptr<Board> board;
    History history;
    Killers killers;
    PrimaryVariation pv;
    MoveStack stack;
    RootMoves root;
    Crumb* crumbs = nullptr;
    std::atomic<int64_t>& nodes;
    int rootMoves = 0;
    int rootPly = 0;
    int nextTimeCheck = TIME_CHECK_INTERVAL;
    int maxDepth = SearchLimits::MAX_DEPTH;
    int mateLimit = 0;
    // The first iterations run to their end whatever stops the search (SearchLimits::wholeFirstIteration).
    bool holdingStop = false;
    int64_t searchStartMillis = 0;
    int64_t nodeLimit = 0;
    // The deepest ply reached in the current iteration, quiescence included; this thread's alone.
    int selDepth = 0;
    // A helper gave up an iteration because thread 0 took up another line.
    bool abandoned = false;

    std::atomic<int64_t> cuts{0};
    std::atomic<int64_t> firstCuts{0};
    std::atomic<int64_t> totalNodes{0};
    std::atomic<int64_t> totalTime{0};
};

}  // namespace orrendal
