// Receiver of a search's reports, called on the searching thread.
#pragma once

namespace orrendal {

class SearchResults;

class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    // A new best root move, the end of an iteration, or the verdict on a position without moves.
    virtual void update(const SearchResults& results) = 0;
    // The search is over; not called for a position without legal moves.
    virtual void finished() = 0;
    // The root move the search takes up next in the iteration of depth plies, with its place in
    // the root list counted from 1. Told for every root move; most observers let it pass.
    virtual void rootMove(int /*depth*/, int /*move*/, int /*number*/) {}
};

}  // namespace orrendal
