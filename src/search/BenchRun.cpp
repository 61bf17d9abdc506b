/*
 * Searches a list of positions one after another on a single pool and adds up their nodes and
 * milliseconds. While a search runs the pool reports to the collector, which run reads once the
 * search has returned. Table and collector are emptied before each search, so no position inherits
 * another's entries or reports.
 */
#include "search/BenchRun.h"

#include <stdexcept>

#include "core/Position.h"
#include "search/SearchLimits.h"
#include "utils/Millis.h"

namespace orrendal {

void BenchRun::Collector::update(const SearchResults& results) {
    // A report without a move is kept only while nothing has been seen, so it can't displace a
    // move already found.
    if (results.getMove() != NO_MOVE || !seen) latest = results;
    seen = true;
    if (results.isPlyCompleted()) completed = results;
}

void BenchRun::Collector::reset() {
    seen = false;
    latest = SearchResults();
    completed = SearchResults();
}

BenchRun::BenchRun(const SearchStyle& style, int threads) : pool(collector, table, style) {
    pool.setStopOnMate(true);
    pool.resize(threads);
}

std::vector<std::string> BenchRun::benchPositions() {
    return std::vector<std::string>(BenchPositions::FENS.begin(), BenchPositions::FENS.end());
}

BenchRun::Totals BenchRun::run(const std::vector<std::string>& lines, int depth,
                               const std::function<void(const Position&)>& each) {
    SearchLimits limits;
    limits.depth = depth;
    Totals totals;
    Position p;
    for (const std::string& line : lines) {
        // Rejected lines count too: with a bad second line of three, the callback still sees 1, 2
        // and 3.
        ++p.index;
        p.board = nullptr;
        p.error.clear();
        p.nodes = 0;
        p.millis = 0;
        p.result = SearchResults();
        Board board;
        try {
            board.setPosition(orrendal::Position::fromText(line));
        } catch (const std::invalid_argument& e) {
            p.error = e.what();
            if (each) each(p);
            continue;
        }
        // The board dies with this pass of the loop, so the callback must not keep the pointer.
        p.board = &board;
        table.clear();
        collector.reset();
        const int64_t start = Millis::now();
        pool.search(board, limits);
        p.millis = Millis::now() - start;
        p.nodes = pool.getNodes();
        totals.nodes += p.nodes;
        totals.millis += p.millis;
        p.result = collector.completed.getMovesTotal() > 0 ? collector.completed : collector.latest;
        if (each) each(p);
    }
    return totals;
}

}  // namespace orrendal
