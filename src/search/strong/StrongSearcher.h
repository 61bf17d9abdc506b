// The strong searcher of one thread: iterative deepening with aspiration windows over a
// principal-variation search templated on the node type, with the pruning and reductions of the
// field's strong engines, its own move order and histories, and its own time keeping.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Board.h"
#include "eval/Evaluator.h"
#include "search/SearchLimits.h"
#include "search/SearchResults.h"
#include "search/SearchShared.h"
#include "search/Searcher.h"
#include "search/Table.h"
#include "search/strong/EvalCache.h"
#include "search/strong/StrongHistory.h"
#include "search/strong/StrongParams.h"
#include "search/strong/StrongPicker.h"
#include "search/strong/TimeKeeper.h"

namespace orrendal {

class SearchObserver;

namespace strong {


// Aligned to cache lines, so that what one thread writes at every node never shares a line with
// another thread's searcher.
class alignas(64) StrongSearcher final : private SearchSharedOwner, public Searcher {
public:
    // A searcher on its own: one thread, with a stop and counters of its own.
    StrongSearcher(SearchObserver& observer, Table& table);
    // Thread index of a pool's search, whose state shared holds; only index 0 reports.
    StrongSearcher(SearchObserver& observer, SearchShared& shared, int index);
    ~StrongSearcher() override;

    // The style's factory.
    static std::unique_ptr<Searcher> make(SearchObserver& observer, SearchShared& shared, int index);

    // The steps of a search: prepare copies the board, builds the root list and reports a
    // position without moves (false then); deepen runs the iterations; finish tells the observer.
    bool prepare(const Board& given, const SearchLimits& limits) override;
    void deepen() override;
    void finish() override;
    // All three for a searcher on its own, with the stop cleared first.
    void search(const Board& given, const SearchLimits& limits);

    void stop() { shared.stop.request(); }
    bool isStopped() const { return shared.stop.requested(); }
    void setStopOnMate(bool on) { shared.switches.stopOnMate.store(on, std::memory_order_relaxed); }
    bool getStopOnMate() const { return shared.switches.stopOnMate.load(std::memory_order_relaxed); }
    void setClock(SearchShared::TimeSource c) { shared.timeSource = c; }

    int64_t getTotalNodes() const { return totalNodes.load(std::memory_order_relaxed); }
    int64_t getTotalTime() const { return totalTime.load(std::memory_order_relaxed); }
    std::string toString() const override;

    // Forgets what the histories learnt (a new game).
    void clearHistory();

private:
    enum NodeType { ROOT, PV, NON_PV };

    // The tables every constructor makes.
    void build();
    void fillReductions();

    // One ply of the current line.
    struct Frame {
        int32_t move = NO_MOVE;
        // The continuation row of the move made here: what followed it before.
        HistoryValue* cont = nullptr;
        int staticEval = NO_EVAL;
        int32_t killers[2] = {NO_MOVE, NO_MOVE};
        int32_t excluded = NO_MOVE;
        ScoredMove moves[PICKER_ROOM];
    };
    // Frames before the root, so that the moves two plies back always have a frame.
    static constexpr int FRAME_OFFSET = 4;
    // The most nodes a first iteration held to its end may take before a stop is heard, about a
    // tenth of a second: its first iteration takes some hundred nodes on any board a game reaches.
    static constexpr int64_t FIRST_ITERATION_NODES = 1000000;

    struct RootMove {
        int32_t move = NO_MOVE;
        int score = 0;
        int previousScore = 0;
        int64_t nodes = 0;
        int pvLength = 0;
        int32_t pv[MAX_PLY];
    };

    template <NodeType N>
    int search(int alpha, int beta, int depth, bool cutNode);
    template <NodeType N>
    // checks: the first ply of quiescence, which tries the quiet checks too.
    int quiesce(int alpha, int beta, bool checks);

    // One iteration's search of the line pvIndex (MultiPV) in the aspiration window.
    int aspirate(int depth, int previous);
    void sortRootMoves(int from);
    void updateRootMove(RootMove& rm, int score, bool best);
    void updatePv(int32_t move);
    void updateCutoffStats(Frame* ss, int32_t best, int depth, const int32_t* quiets, int quietCount,
                           const int32_t* captures, int captureCount);
    void updateContinuation(Frame* ss, int32_t move, int bonus);

    int evaluate() {
        const uint64_t key = board->state->key;
        int score;
        if (evalCache.find(key, score)) return score;
        score = evaluator.evaluate(*board);
        evalCache.keep(key, score);
        return score;
    }
    bool isDraw() const;
    // The child's table slot and cached score start loading before the move is made.
    void prefetch(uint64_t key) {
        table.prefetch(key);
        evalCache.prefetch(key);
    }

    int reduction(int depth, int moveCount) const {
        return reductions[depth < 63 ? depth : 63][moveCount < 63 ? moveCount : 63];
    }
    int lmpLimit(int depth, bool improving) const {
        return (LMP_BASE + depth * depth) / (improving ? 1 : 2);
    }

    void countNode() { nodes.store(nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
    bool limitReached();
    int64_t searchNodes() const { return shared.getNodes(); }
    int64_t elapsed() const { return shared.now() - startMillis; }
    // A helper skips some iterations, so that the threads spread over the depths.
    bool skipsIteration(int depth) const { return index % 2 == 1 && depth == 1; }

    void report(const RootMove& rm, int depth, int line, SearchResults::Bound bound, int movesDone);
    void reportLines(int depth);
    bool mateLimitReached(int score) const;
    // Whether the search unwinds: a stop came, and the first iteration is not being held to its
    // end. The hold gives way after FIRST_ITERATION_NODES, for a board whose captures alone keep
    // the first iteration busy for minutes.
    bool stopped() const { return isStopped() && !(holdingStop && getNodes() < FIRST_ITERATION_NODES); }

    Table::Port table;
    // This thread's node counter, in the shared state.
    std::atomic<int64_t>& nodes;
    std::unique_ptr<Board> board;
    Evaluator evaluator;
    EvalCache evalCache;
    std::unique_ptr<StrongHistory> history;
    std::unique_ptr<Frame[]> frames;
    std::vector<RootMove> rootMoves;
    int rootCount = 0;
    int pvIndex = 0;
    int lineCount = 1;
    int rootDepth = 0;
    int ply = 0;
    int selDepth = 0;
    int32_t pvTable[MAX_PLY][MAX_PLY];
    int pvLength[MAX_PLY];
    int8_t reductions[64][64];
    // The numbers the table was filled with.
    int reductionsFor[2] = {0, 0};

    int64_t startMillis = 0;
    int64_t nodeLimit = 0;
    int maxDepth = SearchLimits::MAX_DEPTH;
    int mateLimit = 0;
    // The first iteration runs to its end whatever stops the search (SearchLimits::wholeFirstIteration).
    bool holdingStop = false;
    int checkCountdown = 0;
    // The switches of the search, read as it begins.
    bool doNull = true;
    bool doFutile = true;
    TimeKeeper keeper;

    std::atomic<int64_t> totalNodes{0};
    std::atomic<int64_t> totalTime{0};
};

}  // namespace strong
}  // namespace orrendal
