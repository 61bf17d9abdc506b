/*
 * Builds one search report from the figures and move line handed in, and renders it as fixed-width
 * text for a console. The constructor copies the line into the object's own array; toString pads
 * each figure to its column and appends the moves, which need the board of the search's starting
 * position to be written.
 */
#include "search/SearchResults.h"

#include <algorithm>
#include <span>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Scores.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

// Text already as wide as the column is returned uncut, which also keeps the unsigned subtraction
// from wrapping around.
std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

SearchResults::SearchResults(int depth, int64_t time, int64_t nodes, int movesDone, int movesTotal,
                             int move, int score, const int32_t* moves, int length, int selDepth, int line,
                             Bound bound)
    : depth(depth), time(time), nodes(nodes), movesDone(movesDone), movesTotal(movesTotal),
      move(move), score(score), selDepth(selDepth), line(line), bound(bound),
      pvLength(std::clamp(length, 0, MAX_PV)) {
    std::copy(moves, moves + pvLength, pv.begin());
}

std::string SearchResults::toString(Board& board) const {
    // Built by appending: GCC 12 warns falsely about literal + string concatenations at -O3.
    std::string s = rightAligned(std::to_string(depth), 2);
    // Both branches fill 11 columns, the second as 2 spaces plus 9 for a text such as "(3/20)", so
    // the figures after them line up.
    if (isPlyCompleted()) {
        s += " >>>       ";
    } else {
        std::string progress = "(";
        progress += std::to_string(movesDone);
        progress += "/";
        progress += std::to_string(movesTotal);
        progress += ")";
        s += "  ";
        s += rightAligned(progress, 9);
    }
    s += rightAligned(Text::time(time, true), 12);
    s += rightAligned(Text::chunk(nodes), 18);
    s += rightAligned(Scores::toString(score), 12);
    std::string speed = "(";
    speed += Text::chunk(getSpeed());
    speed += "/s)";
    s += rightAligned(speed, 20);
    s += "\n";
    s += Text::applyLineBreaks(Moves::toPvString(std::span<const int32_t>(pv.data(), pvLength), board, true), 79);
    return s;
}

}  // namespace orrendal
