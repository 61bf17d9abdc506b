// One thread's searcher of one style: the interface the pool drives, a few calls per search.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "search/SearchShared.h"

namespace orrendal {

class Board;
class SearchObserver;
struct SearchLimits;

// The pool makes one searcher a thread, of the style it is set to, and calls it only at the start
// and the end of a search: prepare, deepen, finish. Inside deepen every call is the style's own
// and concrete, so that no node pays for a virtual call. The searcher of index 0 reports through
// the observer, decides on time and depth and starts the clock; the others (helpers) are silent,
// search the same root until the stop, and leave what they find in the table. Everything the
// threads share is in SearchShared: a searcher knows neither the pool nor the other styles.
class Searcher {
public:
    Searcher(SearchObserver& observer, SearchShared& shared, int index)
        : observer(observer), shared(shared), index(index) {}
    virtual ~Searcher() = default;
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // Copies the board and gets ready to search it within the limits (reading the clock first
    // for thread 0). False for a position without moves, which index 0 has reported then.
    virtual bool prepare(const Board& board, const SearchLimits& limits) = 0;
    // The iterations, until the searcher's limits or the stop end them.
    virtual void deepen() = 0;
    // After deepen (and after every helper has stopped): tells the observer and adds to the totals.
    virtual void finish() = 0;
    // The statistics line of this searcher over its lifetime.
    virtual std::string toString() const = 0;

    // This thread's nodes in the current (or last) search; readable from any thread.
    int64_t getNodes() const { return shared.getNodesOf(index); }
    int getIndex() const { return index; }

protected:
    SearchObserver& observer;
    SearchShared& shared;
    const int index;
};

}  // namespace orrendal
