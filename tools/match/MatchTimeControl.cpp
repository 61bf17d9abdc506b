/*
 * Parses the text of a clock into whole milliseconds and writes it back in the same notation.
 * Parsing and writing share the seconds format, while limits per move skip both and are stored as
 * given.
 */
#include "MatchTimeControl.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace orrendal {

namespace {

// Seconds written with a decimal point, as milliseconds; -1 when the text is not such a number.
int64_t secondsToMs(const std::string& text) {
    // The length limit keeps the milliseconds well within int64_t, and allowing just digits and a
    // dot shuts out signs and exponents that stod would accept.
    if (text.empty() || text.size() > 12) return -1;
    int dots = 0;
    for (char c : text) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return -1;
    }
    if (dots > 1 || text == ".") return -1;
    // Rounded, because a decimal fraction may fall just beside its millisecond in binary.
    return int64_t(std::llround(std::stod(text) * 1000.0));
}

std::string secondsText(int64_t ms) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", double(ms) / 1000.0);
    // 60000 gives "60.000", then "60." and "60"; the dot stops the loop before it eats zeros of
    // the whole part.
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

MatchTimeControl MatchTimeControl::parseClock(const std::string& text) {
    MatchTimeControl tc;
    std::string rest = text;
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        const std::string count = rest.substr(0, slash);
        // Six digits at most, so stoi cannot overflow.
        if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("invalid time control '" + text + "'");
        tc.moves = std::stoi(count);
        // Zero is refused because moves = 0 stands for the whole game.
        if (tc.moves <= 0) throw std::invalid_argument("invalid time control '" + text + "'");
        rest = rest.substr(slash + 1);
    }
    const size_t plus = rest.find('+');
    tc.baseMs = secondsToMs(rest.substr(0, plus));
    tc.incrementMs = plus == std::string::npos ? 0 : secondsToMs(rest.substr(plus + 1));
    // One check covers malformed parts, which come back as -1, and a zero base. "40/60+0.5" passes
    // with 40, 60000 and 500; "10+" fails on its empty increment.
    if (tc.baseMs <= 0 || tc.incrementMs < 0) throw std::invalid_argument("invalid time control '" + text + "'");
    return tc;
}

MatchTimeControl MatchTimeControl::moveTime(int64_t ms) {
    MatchTimeControl tc;
    tc.kind = Kind::MoveTime;
    tc.moveTimeMs = ms;
    return tc;
}

MatchTimeControl MatchTimeControl::nodeCount(int64_t count) {
    MatchTimeControl tc;
    tc.kind = Kind::Nodes;
    tc.nodes = count;
    return tc;
}

std::string MatchTimeControl::pgnText() const {
    if (kind != Kind::Clock) return "-";
    std::string text = moves > 0 ? std::to_string(moves) + "/" : "";
    text += secondsText(baseMs);
    if (incrementMs > 0) text += "+" + secondsText(incrementMs);
    return text;
}

std::string MatchTimeControl::describe() const {
    switch (kind) {
    case Kind::MoveTime: return std::to_string(moveTimeMs) + " ms a move";
    case Kind::Nodes: return std::to_string(nodes) + " nodes a move";
    case Kind::Clock: break;
    }
    return pgnText();
}

}  // namespace orrendal
