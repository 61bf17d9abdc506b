// Everything that ends a search besides a stop from outside, and how many lines it looks for: the
// one description its callers fill in.
#pragma once

#include <cstdint>
#include <vector>

namespace orrendal {

class SearchClock;

struct SearchLimits {
    // The deepest iteration in plies: the search never goes past it (nor past the deepest node the
    // searcher knows), so 0, a negative depth or one beyond that deepest node means no limit.
    static constexpr int MAX_DEPTH = 64;
    // Plies from the root that a line of the search holds: the deepest node is at ply MAX_PLY - 1,
    // and every table the searcher keeps by ply has MAX_PLY rows.
    static constexpr int MAX_PLY = 64;
    // The most lines a search shows at once.
    static constexpr int MAX_LINES = 256;

    // The deepest iteration; 0 (or beyond MAX_DEPTH) for none.
    int depth = 0;
    // Milliseconds from the start of the search: once half of the target is used no new
    // iteration begins; at the maximum the search stops within the iteration. Negative for none.
    int64_t targetTime = -1;
    int64_t maxTime = -1;
    // A clock that the caller keeps and may restart while the search runs (at ponderhit), in
    // place of targetTime and maxTime; it must outlive the search. None: the search starts a clock
    // of its own from targetTime and maxTime as it begins.
    SearchClock* clock = nullptr;
    // Nodes after which the search stops, counted over all its threads; 0 or negative for none.
    int64_t nodes = 0;
    // The root moves the search may choose from, empty for all of them. Words that are no legal
    // move of the position change nothing; a list that keeps none of the legal moves leaves a
    // position that reads as one without moves.
    std::vector<int32_t> rootMoves;
    // A mate in at most this many moves ends the search as soon as a report shows it; 0 for none.
    // Such a mate is found within twice as many plies and two more (the margin covers what
    // pruning hides), so the depth is held to that.
    int mate = 0;
    // The lines each iteration finds: the best one, then the best of the root moves left when the
    // lines found are left out, and so on; each is reported when the iteration is done. 1 .. MAX_LINES;
    // more than there are root moves gives all of them.
    int lines = 1;
    // The first iteration is searched to its end even when a stop or a limit comes before (it
    // takes microseconds), so that the move the search ends with is always one it has searched.
    // A searcher may hear the stop sooner on a board whose first iteration keeps it busy for long
    // (captures everywhere).
    bool wholeFirstIteration = false;

    // The deepest iteration these limits let the search begin, in 1 .. MAX_DEPTH.
    int deepestIteration() const {
        int d = depth <= 0 || depth > MAX_DEPTH ? MAX_DEPTH : depth;
        if (mate > 0 && mate < MAX_DEPTH && 2 * mate + 2 < d) d = 2 * mate + 2;
        return d;
    }
};

}  // namespace orrendal
