// The root of a search as every style keeps it: the moves it may choose from, the lines it looks
// for and their order, and a helper's view of the lines that thread 0 has shown.
#pragma once

#include <cstdint>
#include <vector>

#include "search/PrimaryVariation.h"
#include "search/SearchLimits.h"

namespace orrendal {

class Board;
class ShownMoves;

// The root list itself lives where the searcher keeps its moves (the first entries of its move
// stack): these operations work on that array, so that a style orders and searches it as it likes.
class RootMoves {
public:
    // One line of a search for several: its first move, its score and its moves.
    struct Line {
        int move;
        int score;
        int length;
        int32_t pv[PrimaryVariation::MAX_PLY];
    };

    RootMoves() { shown.reserve(SearchLimits::MAX_LINES); }

    // Writes the root list into moves from 0 and returns its length: the legal moves in their
    // generation order, kept to those the limits allow. Only moves the make operation accepts are
    // root moves: the evasion generator lets through an en-passant capture that uncovers the own
    // king, and king steps along a third checker's line.
    int build(Board& board, int32_t* moves, const SearchLimits& limits);

    // How many lines each iteration looks for: the limits' count for thread 0 (a helper searches
    // one line at a time, the one thread 0 searches), never more than the n root moves.
    void prepareLines(const SearchLimits& limits, bool reporting, int n);
    int getLineCount() const { return lineCount; }
    // The room for the lines of an iteration.
    int getLineRoom() const { return static_cast<int>(lines.size()); }
    Line& line(int k) { return lines[static_cast<std::size_t>(k)]; }
    const Line& line(int k) const { return lines[static_cast<std::size_t>(k)]; }
    // Keeps the line found as number k: its first move, score and the line of pv.
    void keepLine(int k, int move, int score, const PrimaryVariation& pv);
    // Best first among the done lines found. A later line may score more than an earlier one,
    // since each search meets another table; the sort keeps the order of equal ones, and the root
    // list (moves) follows it, so that the next iteration takes the lines up in this order.
    void orderLines(int done, int32_t* moves);

    // A helper's first root move of an iteration: the moves of the lines that thread 0 has found
    // in its iteration are moved to lead the helper's root list of n moves, keeping the order of
    // those behind them, and are left out. Reads the published list only when it has changed.
    int follow(const ShownMoves& published, int32_t* moves, int n);
    // Whether thread 0 has taken up another line since the helper last followed.
    bool shownChanged(const ShownMoves& published) const;
    // As a search begins: nothing followed yet.
    void resetFollowing() {
        shownRead = false;
        shownFirst = 0;
    }

private:
    int lineCount = 1;
    std::vector<Line> lines;
    // A helper's copy of the moves that thread 0 leaves out, the version of it, and how many of
    // them lead the helper's root list.
    std::vector<int32_t> shown;
    uint32_t shownVersion = 0;
    bool shownRead = false;
    int shownFirst = 0;
};

}  // namespace orrendal
