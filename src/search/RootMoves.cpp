/*
 * Keeps the caller's root move array in the order the search takes it up, rearranging it in place.
 * The length that build returns bounds the later steps: prepareLines sizes the lines by it,
 * keepLine fills them, and orderLines sorts them and writes their first moves back to the front. A
 * helper uses follow to bring the published moves forward and learn where to start.
 */
#include "search/RootMoves.h"

#include <algorithm>
#include <utility>

#include "core/Board.h"
#include "search/ShownMoves.h"

namespace orrendal {

int RootMoves::build(Board& board, int32_t* moves, const SearchLimits& limits) {
    int n = board.generateLegalMoves(moves, 0);
    const std::vector<int32_t>& allowed = limits.rootMoves;
    if (allowed.empty()) return n;
    // The index stands still after a removal, because the shift has put an untested move in its
    // place.
    for (int i = 0; i < n;) {
        bool found = false;
        for (std::size_t k = 0; k < allowed.size() && !found; ++k) found = allowed[k] == moves[i];
        if (found) {
            ++i;
        } else {
            // Shifting keeps the generation order among the moves that stay.
            for (int k = i + 1; k < n; ++k) moves[k - 1] = moves[k];
            --n;
        }
    }
    return n;
}

void RootMoves::prepareLines(const SearchLimits& limits, bool reporting, int n) {
    lineCount = reporting ? std::clamp(limits.lines, 1, SearchLimits::MAX_LINES) : 1;
    // With 5 lines asked for and 3 root moves, lineCount stays 5 but the room is 3.
    if (lineCount > 1) lines.resize(static_cast<std::size_t>(std::min(lineCount, n)));
}

void RootMoves::keepLine(int k, int move, int score, const PrimaryVariation& pv) {
    Line& l = line(k);
    l.move = move;
    l.score = score;
    l.length = pv.getLength();
    std::copy(pv.getLine(), pv.getLine() + l.length, l.pv);
}

void RootMoves::orderLines(int done, int32_t* moves) {
    for (int k = 1; k < done; ++k)
        for (int j = k; j > 0 && line(j).score > line(j - 1).score; --j) std::swap(line(j), line(j - 1));
    // This overwrites the front entries, so they must already hold these same moves in some order,
    // or root moves would be lost or doubled.
    for (int k = 0; k < done; ++k) moves[k] = line(k).move;
}

bool RootMoves::shownChanged(const ShownMoves& published) const { return published.getVersion() != shownVersion; }

int RootMoves::follow(const ShownMoves& published, int32_t* moves, int n) {
    // The cached count holds only while the caller leaves the leading moves in place.
    if (shownRead && !shownChanged(published)) return shownFirst;
    shownVersion = published.copy(shown);
    shownRead = true;
    int first = 0;
    for (const int32_t m : shown) {
        // Moves a b c d with c, a shown become c a b d, and first ends at 2.
        for (int i = first; i < n; ++i) {
            if (moves[i] != m) continue;
            // Shifting keeps the order of the moves behind it.
            for (int k = i; k > first; --k) moves[k] = moves[k - 1];
            moves[first++] = m;
            break;
        }
    }
    // Thread 0 never leaves out every root move; a list that would is stale and ignored.
    shownFirst = first < n ? first : 0;
    return shownFirst;
}

}  // namespace orrendal
