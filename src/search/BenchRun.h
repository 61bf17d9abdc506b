// The bench loop that orrendal-uci's bench and orrendal-bench search share: fixed-depth searches
// of a list of positions, each from a cleared table, on a pool of the style asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "search/BenchPositions.h"
#include "search/SearchObserver.h"
#include "search/SearchPool.h"
#include "search/SearchResults.h"
#include "search/SearchStyle.h"
#include "search/Table.h"

namespace orrendal {

// Every position is searched with stop on mate set from a table of BenchPositions::TABLE_SLOTS
// slots cleared before it, so that a one-thread total is the search's signature.
class BenchRun {
public:
    // What one position gave: its board (none, and the error, when its text was no position), the
    // deepest iteration finished (or the last report when none was), its nodes and milliseconds.
    struct Position {
        int index = 0;
        Board* board = nullptr;
        std::string error;
        SearchResults result;
        int64_t nodes = 0;
        int64_t millis = 0;
    };

    // Says what it could not start: the threads the system gave, counting the caller's.
    BenchRun(const SearchStyle& style, int threads);
    int getThreads() const { return pool.getThreads(); }

    // Searches each line (FEN or EPD) to the depth and tells each position's outcome as it comes;
    // returns the nodes and the milliseconds of all of them.
    struct Totals {
        int64_t nodes = 0;
        int64_t millis = 0;
        int64_t nodesPerSecond() const { return millis == 0 ? 0 : nodes * 1000 / millis; }
    };
    Totals run(const std::vector<std::string>& lines, int depth,
               const std::function<void(const Position&)>& each = nullptr);
    // The built-in positions.
    static std::vector<std::string> benchPositions();

private:
    // Keeps the latest best move and the deepest finished iteration.
    class Collector : public SearchObserver {
    public:
        void update(const SearchResults& results) override;
        void finished() override {}
        void reset();
        bool seen = false;
        SearchResults latest;
        SearchResults completed;
    };

    Table table{BenchPositions::TABLE_SLOTS};
    Collector collector;
    SearchPool pool;
};

}  // namespace orrendal
