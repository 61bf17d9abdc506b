// The time control of a match as match runners write it (10+0.1, 40/60, 40/60+0.5, a fixed time
// per move or a node count per move), and the go line it gives for a side to move.
#pragma once

#include <cstdint>
#include <string>

namespace orrendal {

class MatchTimeControl {
public:
    enum class Kind { Clock, MoveTime, Nodes };

    Kind kind = Kind::Clock;
    // Clock: the base time, the increment and the moves of a period (0: the whole game).
    int64_t baseMs = 0;
    int64_t incrementMs = 0;
    int moves = 0;
    int64_t moveTimeMs = 0;
    int64_t nodes = 0;

    // "10+0.1" (seconds, fractions allowed), "40/60", "40/60+0.5" or "60"; throws
    // std::invalid_argument naming the text.
    static MatchTimeControl parseClock(const std::string& text);
    static MatchTimeControl moveTime(int64_t ms);
    static MatchTimeControl nodeCount(int64_t nodes);

    // The value of a PGN TimeControl tag: "10+0.1", "40/60", or "-" for a limit per move.
    std::string pgnText() const;
    // The control in words for the match's heading.
    std::string describe() const;
};

}  // namespace orrendal
