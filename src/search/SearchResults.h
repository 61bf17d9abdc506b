// One report of a running search: depth, time, nodes, root progress, best move, score and line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Moves.h"
#include "search/SearchLimits.h"

namespace orrendal {

class Board;

class SearchResults {
public:
    static constexpr int MAX_PV = SearchLimits::MAX_PLY;

    // What the score says: the value itself, or a bound from a root search that failed high
    // (the value is at least the score) or low (at most) in a window narrower than the full one.
    enum class Bound { EXACT, LOWER, UPPER };

    SearchResults() = default;
    // The line is copied (at most MAX_PV moves), so a report never allocates. selDepth is the
    // deepest ply the iteration has reached so far, quiescence included; line numbers the lines of
    // a search that looks for several, from 1 for the best.
    SearchResults(int depth, int64_t time, int64_t nodes, int movesDone, int movesTotal, int move,
                  int score, const int32_t* pv, int pvLength, int selDepth = 0, int line = 1,
                  Bound bound = Bound::EXACT);

    int getDepth() const { return depth; }
    int64_t getTime() const { return time; }
    int64_t getNodes() const { return nodes; }
    int getMovesDone() const { return movesDone; }
    int getMovesTotal() const { return movesTotal; }
    int getMove() const { return move; }
    int getScore() const { return score; }
    int getSelDepth() const { return selDepth; }
    int getLine() const { return line; }
    Bound getBound() const { return bound; }
    int getPvLength() const { return pvLength; }
    int getPvMove(int index) const { return pv[index]; }
    std::vector<int32_t> getPv() const { return std::vector<int32_t>(pv.begin(), pv.begin() + pvLength); }

    bool isPlyCompleted() const { return movesDone == movesTotal; }
    int64_t getSpeed() const { return time == 0 ? 0 : nodes * 1000 / time; }

    // Two parts joined by a line feed: the fixed-width figures, then the line written from board
    // (the position the search started from), wrapped at 79 columns. The board is left as it was.
    std::string toString(Board& board) const;

private:
    int depth = 0;
    int64_t time = 0;
    int64_t nodes = 0;
    int movesDone = 0;
    int movesTotal = 0;
    int move = NO_MOVE;
    int score = 0;
    int selDepth = 0;
    int line = 1;
    Bound bound = Bound::EXACT;
    int pvLength = 0;
    std::array<int32_t, MAX_PV> pv{};
};

}  // namespace orrendal
